// The shared block through which a later instance hands its arguments to the first one,
// and the names of the objects around it. The layout is the protocol between launcher
// processes of one executable, 2092 bytes, little-endian:
//
//   offset  size  content                                         written by
//        0     4  id of the first instance's listener thread      the listener, once it
//                                                                 can take requests
//        4     4  process id of the first instance                the first instance
//        8     4  id of the request (Windows: registered message) the first instance
//       12  2080  argument area: UTF-16 code units                each later instance
//
// A request uses at most the first 1040 bytes of the area: every argument's code units and
// a 0 unit, then one more 0 unit. The rest of the area is never written.
//
// A first instance that hands its start over to the paired launcher gives its role up: it
// writes kRequestIdGivenUp as the request id before its listener stops, and a later start
// that reads it starts afresh (it may become the first instance itself).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/path.h"

namespace zev {

inline constexpr size_t kBlockSize = 2092;
inline constexpr size_t kListenerThreadOffset = 0;
inline constexpr size_t kProcessIdOffset = 4;
inline constexpr size_t kRequestIdOffset = 8;
inline constexpr size_t kArgumentAreaOffset = 12;
inline constexpr size_t kArgumentAreaSize = kBlockSize - kArgumentAreaOffset;  // 2080
inline constexpr size_t kRequestLimit = 1040;                                  // bytes of the area one request may use
// No registered message has this id (they lie between 0xC000 and 0xFFFF), nor does a Linux
// listener pick it.
inline constexpr uint32_t kRequestIdGivenUp = 0xFFFFFFFFu;

// The executable's full path with every separator ('\' on Windows, '/' on Linux)
// replaced by '_': C:\Apps\Tool\tool.exe gives C:_Apps_Tool_tool.exe.
std::u16string InstanceNameOf(std::u16string_view module_path, PathStyle style = kNativePathStyle);

// The base of the Linux object names of an instance. POSIX names must be short and hold
// no '/' after the first, so the instance name is not used as it stands: "/zevlaunch-",
// the user id in decimal, '-', then the 64-bit FNV-1a hash of the instance name's UTF-8
// bytes in 16 lower-case hex digits. The user id keeps the instances of different users
// apart, as the per-session namespace does on Windows.
std::u16string PosixObjectBase(std::u16string_view instance_name, uint32_t user_id);

// Bytes the encoded arguments take: the sum of (2 * length + 2) over the arguments, plus 2.
size_t EncodedArgumentsSize(const std::vector<std::u16string>& arguments);

// Clears the first kRequestLimit bytes of the argument area of `block` and writes the
// encoded arguments. False, with the block untouched, when they need more than that.
bool WriteArguments(void* block, const std::vector<std::u16string>& arguments);

// The forwarded arguments in an argument area (a copy of the block's, kArgumentAreaSize
// bytes): walking unit by unit from the start, a 0 unit ends the current argument, which
// is added to the list; when the unit after it is 0 as well the list ends there. The walk
// stops at the end of the area, and an argument still open there is dropped. So "a",
// "", "b" arrives as "a", and no arguments arrive as one empty argument. Never reads
// beyond the area, whatever it holds.
std::vector<std::u16string> ReadForwardedArguments(const void* area);

// The argument area of `block`, copied as it is at this moment.
std::vector<unsigned char> CopyArgumentArea(const void* block);

// The 32-bit fields of the block's head, read and written whole (other processes read
// and write them concurrently).
uint32_t LoadBlockField(const void* block, size_t offset);
void StoreBlockField(void* block, size_t offset, uint32_t value);

}  // namespace zev
