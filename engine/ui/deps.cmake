find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Fontconfig REQUIRED)
target_link_libraries(stallora_engine PRIVATE SDL2_ttf::SDL2_ttf Fontconfig::Fontconfig)
