# Every outside library, as one imported target each, so the folders only name what they link.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(SDL2 REQUIRED CONFIG)

pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
# The stand-in draws each top-up order's QR image; tests read it back.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
if(QARN_TESTS OR QARN_BENCH)
  pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
endif()

add_library(qarn_rapidjson INTERFACE)
target_compile_definitions(qarn_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

# Boost.Beast and Asio, compiled once (BoostBeastAsio.cpp) instead of in every file that includes
# them; their headers are kept out of -Werror's reach.
add_library(qarn_beast ${QARN_LIBRARY_TYPE} ${CMAKE_CURRENT_LIST_DIR}/BoostBeastAsio.cpp)
target_include_directories(qarn_beast SYSTEM PUBLIC ${Boost_INCLUDE_DIRS})
target_link_libraries(qarn_beast PUBLIC OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
target_compile_definitions(qarn_beast PUBLIC BOOST_BEAST_USE_STD_STRING_VIEW BOOST_ASIO_NO_DEPRECATED
  BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

if(QARN_TESTS OR QARN_BENCH)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
