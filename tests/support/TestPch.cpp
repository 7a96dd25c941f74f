// The owner of the tests' precompiled headers (tests/support/CMakeLists.txt, trial_testpch).
