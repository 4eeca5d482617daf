// A picture's stored form written as an Enhanced Metafile, and found again inside one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gdi {

// stored: the whole stored picture, its records from `records` on; width x height its extent.
std::vector<uint8_t> MetaToEmf(std::span<const uint8_t> stored, int32_t width, int32_t height,
                               size_t records, std::string_view description);
// The stored form an EMF of ours carries; empty for any other EMF or damaged bytes.
std::span<const uint8_t> MetaStoredInEmf(std::span<const uint8_t> emf);

} // namespace gdi
