#pragma once
// The colour identifiers the skinned views and controls ask the skin for, named after what they
// paint. Several classes share one identifier where the skin gives them one colour.

#include <cstdint>

namespace xkcolor {

inline constexpr std::uint32_t kWindowBackground = 0x10000001;  // window backgrounds, scroll clips
inline constexpr std::uint32_t kDrawFill = 0x10000002;          // the first plain fill view
inline constexpr std::uint32_t kPaneBody = 0x10000003;          // pane bodies
inline constexpr std::uint32_t kWhiteBackground = 0x10000004;   // white backgrounds, fields, tables
inline constexpr std::uint32_t kButtonHighlight = 0x10000005;
inline constexpr std::uint32_t kPlainText = 0x10000006;         // titles and texts of the plain style
inline constexpr std::uint32_t kPlainTextDisabled = 0x10000007;
inline constexpr std::uint32_t kWhiteText = 0x10000008;
inline constexpr std::uint32_t kWhiteTextDisabled = 0x10000009;
inline constexpr std::uint32_t kBlackText = 0x1000000A;         // also the caret and text views
inline constexpr std::uint32_t kBlackTextDisabled = 0x1000000B;
inline constexpr std::uint32_t kTableGrid = 0x1000000C;
inline constexpr std::uint32_t kTableHeader = 0x1000000D;       // header cells and the corner view

}  // namespace xkcolor
