#pragma once
// The program's own exception: a fault of the program or its installation
// (a missing resource, a broken invariant), as opposed to bad input, which is
// reported and never thrown past its reader.

#include <stdexcept>
#include <string>

namespace Ombri {

class OmbriException : public std::runtime_error {
public:
    explicit OmbriException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Ombri
