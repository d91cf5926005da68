#include "host/diagnostics/diagnostic.h"

#include "host/diagnostics/printable.h"

#include <algorithm>

namespace host {

std::string format_diagnostic(std::string_view file, const Diagnostic& diagnostic) {
    std::string text = printable(file);
    if (diagnostic.where.line > 0) {
        text += ':' + std::to_string(diagnostic.where.line);
        if (diagnostic.where.column > 0) {
            text += ':' + std::to_string(diagnostic.where.column);
        }
    }
    text += ": ";
    if (diagnostic.severity == Severity::warning) {
        text += "warning: ";
    }
    text += printable(diagnostic.message);
    return text;
}

void print_diagnostics(std::ostream& out, std::string_view file,
                       std::span<const Diagnostic> diagnostics, std::size_t most_shown) {
    const std::size_t shown = std::min(diagnostics.size(), most_shown);
    for (std::size_t i = 0; i < shown; ++i) {
        out << format_diagnostic(file, diagnostics[i]) << '\n';
    }
    if (diagnostics.size() > shown) {
        out << printable(file) << ": ... and " << diagnostics.size() - shown << " more\n";
    }
}

} // namespace host
