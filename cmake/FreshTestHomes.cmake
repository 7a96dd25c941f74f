# Empties every test's own folders (cmake -DHOMES=<folder> -DFOLDERS=<names> -P FreshTestHomes.cmake):
# run by ctest before the tests (fixture trial_test_homes), so a test never starts with what an
# earlier run left in its home or configuration folders.
file(GLOB tests LIST_DIRECTORIES true ${HOMES}/*)
foreach(test IN LISTS tests)
    if(IS_DIRECTORY ${test})
        foreach(folder IN LISTS FOLDERS)
            file(REMOVE_RECURSE ${test}/${folder})
            file(MAKE_DIRECTORY ${test}/${folder})
        endforeach()
    endif()
endforeach()
