find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(stallora_engine PRIVATE CURL::libcurl Threads::Threads)
