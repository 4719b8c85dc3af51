#pragma once
// Update servers for trying the application out, given on its command line (--test-server). They
// stand in for the Info.plist's "TestServer" entry, replacing it: the exchange asks them in turn
// and the network check fetches the first one's update-check page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exchange address of one --test-server value: an http or https address with a host, to which
// a missing path (or "/" alone) adds the update servers' exchange path, so that the address the
// local update server prints can be given as it is. Nothing for any other text.
std::optional<std::string> ZorDCFWUpdaterTestServerAddress(std::string_view text);

// Makes the request environment's information dictionary answer `addresses` under "TestServer";
// an empty list leaves it alone.
void ZorDCFWUpdaterUseTestServers(const std::vector<std::string>& addresses);
