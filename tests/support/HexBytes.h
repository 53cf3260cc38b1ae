#pragma once

#include <string>
#include <string_view>

/** The bytes that a text of hexadecimal digit pairs spells, as a string or a byte vector. */
template <typename Bytes = std::string>
Bytes fromHex (std::string_view hex)
{
    Bytes bytes;

    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back ((typename Bytes::value_type) std::stoi (std::string (hex.substr (i, 2)), nullptr, 16));

    return bytes;
}
