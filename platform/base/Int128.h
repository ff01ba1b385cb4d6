#pragma once
// 128-bit intermediates for exact products and quotients of 64-bit fixed-point values.

namespace quira {
__extension__ typedef __int128 Int128;
} // namespace quira
