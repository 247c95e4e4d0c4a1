// Boost.Asio (with its SSL part) and Boost.Beast compiled once, for every target that uses them:
// with the separate-compilation switches on (cmake/QarnDependencies.cmake), their headers only
// declare, and this file holds the definitions that every including file would otherwise compile.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
