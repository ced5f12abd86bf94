// Basic types, status values, type codes and message codes shared by the whole kit.
#pragma once

#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef int32 status_t;
typedef uint32 type_code;
typedef int64 bigtime_t;

// Four-character codes, first character in the most significant byte.
constexpr uint32 FourCC(char a, char b, char c, char d)
{
	return (uint32(uint8(a)) << 24) | (uint32(uint8(b)) << 16) | (uint32(uint8(c)) << 8)
	       | uint32(uint8(d));
}

// Status values.
constexpr status_t B_OK = 0;
constexpr status_t B_ERROR = -1;
constexpr status_t B_NO_MEMORY = int32(0x80000000);
constexpr status_t B_BAD_VALUE = int32(0x80000005);
constexpr status_t B_TIMED_OUT = int32(0x80000009);
constexpr status_t B_BAD_INDEX = int32(0x80000013);
constexpr status_t B_BAD_TYPE = int32(0x80000014);
constexpr status_t B_NAME_NOT_FOUND = int32(0x80000015);
constexpr status_t B_BAD_PORT_ID = int32(0x80001000);
constexpr status_t B_BAD_HANDLER = int32(0x80004003);
constexpr status_t B_MISMATCHED_VALUES = int32(0x80006000);
constexpr status_t B_ENTRY_NOT_FOUND = int32(0x80006003);
constexpr status_t B_NOT_ALLOWED = int32(0x80006005);
constexpr status_t B_DUPLICATE_REPLY = int32(0x80002007);
constexpr status_t B_WOULD_BLOCK = int32(0x8000000b);

constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Type codes.
constexpr type_code B_ANY_TYPE = FourCC('A', 'N', 'Y', 'T');
constexpr type_code B_BOOL_TYPE = FourCC('B', 'O', 'O', 'L');
constexpr type_code B_INT8_TYPE = FourCC('B', 'Y', 'T', 'E');
constexpr type_code B_INT16_TYPE = FourCC('S', 'H', 'R', 'T');
constexpr type_code B_INT32_TYPE = FourCC('L', 'O', 'N', 'G');
constexpr type_code B_INT64_TYPE = FourCC('L', 'L', 'N', 'G');
constexpr type_code B_FLOAT_TYPE = FourCC('F', 'L', 'O', 'T');
constexpr type_code B_DOUBLE_TYPE = FourCC('D', 'B', 'L', 'E');
constexpr type_code B_STRING_TYPE = FourCC('C', 'S', 'T', 'R');
constexpr type_code B_MESSAGE_TYPE = FourCC('M', 'S', 'G', 'G');
constexpr type_code B_POINTER_TYPE = FourCC('P', 'N', 'T', 'R');

// System message codes.
constexpr uint32 B_QUIT_REQUESTED = FourCC('_', 'Q', 'R', 'Q');
constexpr uint32 B_ABOUT_REQUESTED = FourCC('_', 'A', 'B', 'R');
constexpr uint32 B_READY_TO_RUN = FourCC('_', 'R', 'T', 'R');
constexpr uint32 B_NO_REPLY = FourCC('_', 'N', 'R', 'P');
constexpr uint32 B_REPLY = FourCC('_', 'R', 'P', 'Y');
constexpr uint32 B_MESSAGE_NOT_UNDERSTOOD = FourCC('_', 'M', 'N', 'U');

// Window types, flags and workspaces.
enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21,
};

constexpr uint32 B_NOT_MOVABLE = 0x00000001;
constexpr uint32 B_NOT_CLOSABLE = 0x00000020;
constexpr uint32 B_NOT_ZOOMABLE = 0x00000040;
constexpr uint32 B_NOT_MINIMIZABLE = 0x00004000;
constexpr uint32 B_NOT_RESIZABLE = 0x00000002;
constexpr uint32 B_ASYNCHRONOUS_CONTROLS = 0x00080000;
constexpr uint32 B_CURRENT_WORKSPACE = 0;

// View resizing modes. They have no effect here (no window of the game can be resized); the
// values are chosen so that the combinations the game names carry the numbers it gives them:
// left with top is 0x1212, left-right with top is 0x1214.
constexpr uint32 B_FOLLOW_NONE = 0;
constexpr uint32 B_FOLLOW_LEFT = 0x1012;
constexpr uint32 B_FOLLOW_TOP = 0x0200;
constexpr uint32 B_FOLLOW_RIGHT = 0x4040;
constexpr uint32 B_FOLLOW_BOTTOM = 0x0303;
constexpr uint32 B_FOLLOW_LEFT_RIGHT = 0x1014;
constexpr uint32 B_FOLLOW_TOP_BOTTOM = 0x0203;
constexpr uint32 B_FOLLOW_ALL = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM;
static_assert((B_FOLLOW_LEFT | B_FOLLOW_TOP) == 0x1212);
static_assert((B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP) == 0x1214);

// View flags.
constexpr uint32 B_WILL_DRAW = 0x20000000;
constexpr uint32 B_PULSE_NEEDED = 0x10000000;
constexpr uint32 B_NAVIGABLE_JUMP = 0x08000000;
constexpr uint32 B_FRAME_EVENTS = 0x04000000;
constexpr uint32 B_NAVIGABLE = 0x02000000;

// Keys a shortcut can name.
constexpr char B_ESCAPE = 0x1b;

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN, B_ITEMS_IN_MATRIX };

enum button_width { B_WIDTH_AS_USUAL = 0, B_WIDTH_FIXED, B_WIDTH_FROM_WIDEST, B_WIDTH_FROM_LABEL };

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT,
};
