#pragma once

#include <filesystem>
#include <system_error>

// The diary is personal: the folders it makes are its owner's only (0700 on POSIX; on
// Windows a new folder takes the access list of the folder it is made in, which under the
// user's profile is the user's). A folder that exists already keeps its mode.
namespace diary {

// Makes `folder` (one level; its parent must exist). No error when it exists already.
void makePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);

// Makes `folder` and every missing folder above it.
void makePrivateFolders(const std::filesystem::path& folder, std::error_code& ec);

}  // namespace diary
