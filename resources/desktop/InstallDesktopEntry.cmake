# Run by `cmake --install`: installs the desktop entry with Exec naming the
# installed program by its absolute path, so that menus and gtk-launch start
# it also when its folder is not on PATH. The prefix is known only now
# (`--prefix` sets it at install time). Given by resources/CMakeLists.txt:
# KORIMBA_DESKTOP_TEMPLATE, KORIMBA_DESKTOP_STAGING (a folder of the build
# where the entry is written before its install), KORIMBA_BINDIR and
# KORIMBA_DATADIR (relative to the prefix, or absolute).

foreach(folder BINDIR DATADIR)
    if(IS_ABSOLUTE "${KORIMBA_${folder}}")
        set(full_${folder} "${KORIMBA_${folder}}")
    else()
        set(full_${folder} "${CMAKE_INSTALL_PREFIX}/${KORIMBA_${folder}}")
    endif()
endforeach()

# The path as an argument of Exec: in double quotes when it holds a character
# the desktop entry format reserves, with its escapes inside; a "%" doubled;
# then the backslashes of the quoting escaped once more as in any value.
set(program "${full_BINDIR}/korimba")
string(REPLACE "%" "%%" exec "${program}")
if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" KORIMBA_EXEC "${exec}")

# A folder of this install's own, so that installs run side by side (the
# install tests do) never install or remove each other's entry.
string(RANDOM LENGTH 12 staging)
set(staging "${KORIMBA_DESKTOP_STAGING}/${staging}")
set(entry "${staging}/korimba.desktop")
configure_file("${KORIMBA_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE FILES "${entry}")
file(REMOVE_RECURSE "${staging}")
