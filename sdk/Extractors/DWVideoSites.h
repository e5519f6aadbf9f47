#pragma once
// The outside video sites the stream-address extraction reads: their hosts,
// each an Info setting, the shape of their video ids, and what the extraction
// accepts as a playable address. The names matched in addresses default to
// the sites' own; the origins that are asked have no default: without their
// setting nothing is asked of the site (the extraction fails).
#include <optional>
#include <string>
#include <string_view>

// YouTube's main host name (matched in embed addresses): "www.youtube.com".
inline constexpr const char* kDWYouTubeHostInfoKey = "DWYouTubeHost";
// YouTube's short-link host name: "youtu.be".
inline constexpr const char* kDWYouTubeShortLinkHostInfoKey = "DWYouTubeShortLinkHost";
// The origin of YouTube's video-info endpoint (no default).
inline constexpr const char* kDWYouTubeVideoInfoHostInfoKey = "DWYouTubeVideoInfoHost";
// The video aggregator's domain (matched at the end of page hosts): "mefeedia.com".
inline constexpr const char* kDWMefeediaDomainInfoKey = "DWMefeediaDomain";
// The origin of Vimeo's mobile pages (no default).
inline constexpr const char* kDWVimeoMobileHostInfoKey = "DWVimeoMobileHost";

// The settings above, read now: the Info value when it is a non-empty text
// (an origin loses its trailing "/"), else the default (empty for an origin).
std::string DWYouTubeHost();
std::string DWYouTubeShortLinkHost();
std::string DWYouTubeVideoInfoHost();
std::string DWMefeediaDomain();
std::string DWVimeoMobileHost();

// A link to the YouTube site, which the menu's player takes: an http or https
// address that passes the check of addresses opened outside and whose host,
// as the URL parser reads it, is YouTube's domain (DWYouTubeHost() without
// its "www.") or a name under it. The text is read as an address, never
// searched: "evilapp://www.youtube.com/x", "https://youtube.com.evil.example/"
// and "https://evil.example/?youtube.com/" are no YouTube links.
bool DWIsYouTubeAddress(std::string_view address);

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
