#include "diagnostic.h"

namespace picc {

std::string format_diagnostic(std::string_view file, const Diagnostic& diagnostic) {
    std::string text{file};
    if (diagnostic.where.line > 0) {
        text += ':' + std::to_string(diagnostic.where.line) + ':' +
                std::to_string(diagnostic.where.column);
    }
    text += ": ";
    text += diagnostic.message;
    return text;
}

} // namespace picc
