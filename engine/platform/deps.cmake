find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(stallora_engine PRIVATE CURL::libcurl Threads::Threads)
# Desktop notifications over the session bus.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)
target_link_libraries(stallora_engine PRIVATE PkgConfig::SYSTEMD)
