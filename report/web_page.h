// The web page: the standings as one self-contained HTML file (no scripts,
// no fonts or pictures from elsewhere, a policy that forbids loading any)
// with the same tables as the bulletins and three inline SVG charts:
// minutes held and loaned, and kilobytes held and loaned, over the last
// 90 days (one point per recorded day), and the spread of balances. The
// tables and the charts' labels read in order with the styles off.
#pragma once

#include <string>

#include "report/bank_figures.h"

namespace kv {

// The page's bytes (UTF-8).
std::string WebPage(const BankFigures& figures);

// Text escaped for HTML (&, <, >, " and ').
std::string HtmlEscaped(const std::string& text);

}  // namespace kv
