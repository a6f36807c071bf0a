// Reading a main class's class file the way the VM would find it on the class path: in a
// folder, or as an entry of a jar (stored or deflated). The launcher never reads class files;
// the inspector does, to give advice the launcher cannot (a single-instance application
// without secondaryMain).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zev::inspect {

// The bytes of the class file of `class_name` (slash form, a/b/C) from the first entry of
// the class path (entries separated by the platform's list separator) that holds it.
// Nothing when no entry does or the file cannot be read.
std::optional<std::string> FindClassFile(std::u16string_view class_path, std::u16string_view class_name);

// The bytes of the entry `name` of the zip archive (a jar) in `archive`; nothing when there
// is no such entry, or it is compressed by a method other than deflate, or it is damaged.
std::optional<std::string> ZipEntry(std::string_view archive, std::string_view name);

// Whether the class file declares a static method `name` (modified UTF-8, as class files
// write names) with one of the `descriptors` ("([Ljava/lang/String;)V"). Nothing when the
// bytes are no class file it can read.
std::optional<bool> HasStaticMethod(std::string_view class_file, std::string_view name,
                                    std::initializer_list<std::string_view> descriptors);

// What a class file says of secondaryMain: a static method of that name with either
// signature, ([Ljava/lang/String;)V or ([Ljava/lang/String;)I. Nothing when the bytes are no
// class file it can read.
std::optional<bool> HasSecondaryMain(std::string_view class_file);

// The methods named main a class file declares, with their access flags and descriptors, and
// the class it extends (slash form; empty for one without). Nothing when the bytes are no
// class file it can read.
struct DeclaredMains {
  struct Main {
    uint16_t access = 0;
    std::string descriptor;
  };
  std::string super_class;
  std::vector<Main> mains;
};
std::optional<DeclaredMains> ReadDeclaredMains(std::string_view class_file);

// The main section of the META-INF/MANIFEST.MF of the jar at `jar`: each attribute's name
// and value, in order, continuation lines joined. Nothing when the jar cannot be read or
// has no manifest.
std::optional<std::vector<std::pair<std::string, std::string>>> ManifestAttributes(std::u16string_view jar);

}  // namespace zev::inspect
