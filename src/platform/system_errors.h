#pragma once
// What the system says when a file or device fails, in the program's language: a
// Russian user reads "Не удалось записать файл …: на устройстве не осталось места",
// not the system's English.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarv {

enum class FileAction { Open, Read, Write, Create, Replace, SetPermissions };

// "Cannot write file <path>" / "Не удалось записать файл <path>".
std::string FileActionText(FileAction action, const std::filesystem::path& path);

// The text for an errno value in the program's language: its own words for the
// errors a user meets with files and ports, in either language; otherwise the
// error's number and the system's own text after it.
std::string SystemErrorText(int error);

// "<action text>: <system error text>".
std::string FileErrorText(FileAction action, const std::filesystem::path& path, int error);

// The error number a reader gives for a name that is no regular file (a pipe, a
// device, a socket): the system has none of its own for it.
inline constexpr int kNotRegularFile = -1;
// A symbolic link whose chain ends at nothing: the name is there, its file is not.
inline constexpr int kDanglingLink = -2;
// A file larger than the memory the program can get, read whole.
inline constexpr int kFileTooLarge = -3;
// Its text, which the readers give too.
inline constexpr std::string_view kFileTooLargeRussian = "файл слишком велик: для его загрузки не хватает памяти";
inline constexpr std::string_view kFileTooLargeEnglish = "the file is too large: there is not enough memory to load it";
// Its text where the file was to be written: a writer reads the file first, to keep
// what it does not change.
inline constexpr std::string_view kFileTooLargeToWriteRussian =
    "файл слишком велик: для его чтения перед записью не хватает памяти";
inline constexpr std::string_view kFileTooLargeToWriteEnglish =
    "the file is too large: there is not enough memory to read it before writing it";
// A settings store far larger than any the program writes (its largest, the recent
// files at their longest names, is some tens of kilobytes): the toolkit reads a store
// whole at every use, a megabyte of short keys in a second and more.
inline constexpr std::uint64_t kLargestSettingsStore = 256 * 1024;
inline constexpr int kLargerThanStore = -4;
// A write that would make a settings store larger than kLargestSettingsStore, which
// every later start would refuse: it is not made.
inline constexpr int kWouldPassStoreLimit = -5;

}  // namespace tarv
