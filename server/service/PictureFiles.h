#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/net/WebExchange.h"
#include "server/service/ServiceSettings.h"

namespace tabuleiro::server {

// "png" or "jpg" when the bytes begin as a PNG or a JPEG picture does; nullopt otherwise.
std::optional<std::string> PictureType(std::string_view bytes);
// A name the server gives an uploaded picture: 32 lower-case hex digits and ".png" or ".jpg".
bool IsPictureName(std::string_view name);
// Whether the uploaded picture of that name is stored.
bool PictureStored(const ServiceSettings& settings, std::string_view name);
// An uploaded picture by its file name below images/; 404 for a name the server never gives out.
WebAnswer ServePicture(const ServiceSettings& settings, std::string_view name);
// The news post's picture, news/post.png or news/post.jpg; 404 when there is none.
WebAnswer ServeNewsPicture(const ServiceSettings& settings);

}  // namespace tabuleiro::server
