// Link targets of addresses: an e-mail or web address as the target of a link. Defined by
// the HTML writer (output/html_href).
#pragma once

#include <cstddef>
#include <cstdint>

// A link target for an address the user typed: "mailto:" before an e-mail address,
// "http://" before anything else; out stays empty and the answer is 1 when the address is a
// full link already (an http, https, ftp or mailto scheme before any '@'). An address with
// any other scheme ("javascript:") is no link: out stays empty and the answer is 0. Otherwise
// answers the length written (cut to outSize - 1).
int16_t HtmlMakeHref(char* out, size_t outSize, const char* address);
