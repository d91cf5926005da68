#include "file_io.h"

#include "tool_error.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace picc {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    if (!in) {
        throw ToolError(path.string() + ": cannot open the file");
    }
    std::string bytes{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    if (in.bad()) {
        throw ToolError(path.string() + ": cannot read the file");
    }
    return bytes;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out{temporary, std::ios::binary | std::ios::trunc};
        if (!out) {
            throw ToolError(path.string() + ": cannot create the file");
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw ToolError(path.string() + ": cannot write the file");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw ToolError(path.string() + ": cannot write the file: " + error.message());
    }
}

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    write_file(path, std::string_view{reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

} // namespace picc
