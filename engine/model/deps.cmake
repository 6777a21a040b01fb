find_package(TinyGLTF CONFIG REQUIRED)
target_link_libraries(stallora_engine PRIVATE TinyGLTF::TinyGLTF)
