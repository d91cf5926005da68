// UTF-8, the encoding of picture sources.
#pragma once

#include "tools/cp437/cp437_text.h"

namespace picc {

using cp437::append_utf8;
using cp437::decode_utf8;
using cp437::DecodedLine;
using cp437::to_utf8;

} // namespace picc
