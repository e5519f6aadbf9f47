#pragma once
// The outside video sites the stream-address extraction reads: their hosts,
// each an Info setting whose default is the site's own, the shape of their
// video ids, and what the extraction accepts as a playable address.
#include <optional>
#include <string>
#include <string_view>

// YouTube's main host name (matched in embed addresses): "www.youtube.com".
inline constexpr const char* kDWYouTubeHostInfoKey = "DWYouTubeHost";
// YouTube's short-link host name: "youtu.be".
inline constexpr const char* kDWYouTubeShortLinkHostInfoKey = "DWYouTubeShortLinkHost";
// The origin of YouTube's video-info endpoint: "https://www.youtube.com".
inline constexpr const char* kDWYouTubeVideoInfoHostInfoKey = "DWYouTubeVideoInfoHost";
// The video aggregator's domain (matched at the end of page hosts): "mefeedia.com".
inline constexpr const char* kDWMefeediaDomainInfoKey = "DWMefeediaDomain";
// The origin of Vimeo's mobile pages: "https://vimeo.com".
inline constexpr const char* kDWVimeoMobileHostInfoKey = "DWVimeoMobileHost";

// The settings above, read now: the Info value when it is a non-empty text
// (an origin loses its trailing "/"), else the default.
std::string DWYouTubeHost();
std::string DWYouTubeShortLinkHost();
std::string DWYouTubeVideoInfoHost();
std::string DWMefeediaDomain();
std::string DWVimeoMobileHost();

// A YouTube video id: one or more ASCII letters, digits, "-" and "_".
bool DWIsYoutubeVideoID(std::string_view text);
// A Vimeo video id: one or more ASCII digits.
bool DWIsVimeoVideoID(std::string_view text);

// The text when it is an absolute http or https address made only of
// characters that may stand in a URL (a "%" for escapes); nothing otherwise.
// Every stream, thumbnail and source address the extraction or the backend
// names passes through here before anything requests or plays it.
std::optional<std::string> DWPlayableAddress(std::string_view text);
// A reference read from a page, resolved against the page's own address (a
// scheme-relative "//host/path" takes the page's scheme), then checked as
// above.
std::optional<std::string> DWPlayableAddressInPage(std::string_view reference, std::string_view pageAddress);
