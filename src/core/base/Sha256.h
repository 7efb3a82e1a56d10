#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// SHA-256 of a byte string as 64 lower-case hex digits: the content hash that
// ties a file written beside a setup to the setup's exact bytes.
std::string Sha256Hex(const uint8_t* data, std::size_t size);
