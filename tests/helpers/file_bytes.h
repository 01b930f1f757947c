#pragma once
// A whole file as bytes, for the store tests and rounds that forge or compare files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_helpers {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace test_helpers
