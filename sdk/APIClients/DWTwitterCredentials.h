#pragma once
// The Twitter access token (key and secret) while the Twitter service is
// authorized: the Twitter session's, unless a provider is installed.
#include <functional>
#include <optional>
#include <string>
#include <utility>

using DWTwitterCredentialsProvider = std::function<std::optional<std::pair<std::string, std::string>>()>;

std::optional<std::pair<std::string, std::string>> DWTwitterCredentials();
void DWSetTwitterCredentialsProvider(DWTwitterCredentialsProvider provider);
