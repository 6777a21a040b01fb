# The scripted driver matches log lines with PCRE2, whose matcher keeps its backtracking on the
# heap and bounds nesting, so no pattern can overflow the stack.
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(stallora_engine PRIVATE PkgConfig::PCRE2)
