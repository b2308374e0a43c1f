" menurun data files: menurun.dat, and any other .dat file with a menu or script section.
autocmd BufRead,BufNewFile menurun.dat setfiletype menurun
autocmd BufRead,BufNewFile *.dat
      \ if search('\c^\s*\(menu\|script\)\s\+\S', 'nw') | setfiletype menurun | endif
