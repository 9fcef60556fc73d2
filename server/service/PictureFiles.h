#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/net/WebExchange.h"
#include "server/service/ServiceSettings.h"

namespace tabuleiro::server {

// "png" or "jpg" when the bytes begin as a PNG or a JPEG picture does; nullopt otherwise.
std::optional<std::string> PictureType(std::string_view bytes);
// An uploaded picture by its file name below images/; 404 for a name the server never gives out.
WebAnswer ServePicture(const ServiceSettings& settings, std::string_view name);
// The news post's picture, news/post.png or news/post.jpg; 404 when there is none.
WebAnswer ServeNewsPicture(const ServiceSettings& settings);

}  // namespace tabuleiro::server
