#include "net/PageFetch.h"

#include <arpa/inet.h>
#include <stdlib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "update-server/UpdateServer.h"

namespace {

// A port on 127.0.0.1 where nothing listens: bound for a moment, then given up.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Any answer counts, whatever its status; a transfer that cannot be made does not, and neither does
// an address of another scheme, even one that could be read.
TEST(PageFetch, OnlyATransferThatWentThroughCounts) {
    update_server::Server server(update_server::Options{});
    ASSERT_TRUE(server.start());
    const int refused = closedPort();
    ASSERT_GT(refused, 0);
    struct Case {
        std::string address;
        std::optional<net::HttpProxy> proxy;
        bool fetched;
    } cases[] = {
        {server.baseURL() + "/soft/pv20/check/index.html", std::nullopt, true},
        {server.baseURL() + "/no-such-page", std::nullopt, true},
        {"http://127.0.0.1:" + std::to_string(refused) + "/", std::nullopt, false},
        {server.baseURL() + "/soft/pv20/check/index.html", net::HttpProxy{"127.0.0.1", refused}, false},
        {"file:///etc/hostname", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(net::fetchPage(c.address, 5, c.proxy), c.fetched);
    }
}

// The proxy it is given is the one it goes through, as for every other transfer: the hosts the
// environment says to reach directly are not.
TEST(PageFetch, TheGivenProxyServesEvenAHostTheEnvironmentSendsDirect) {
    update_server::Server server(update_server::Options{});
    ASSERT_TRUE(server.start());
    const int refused = closedPort();
    ASSERT_GT(refused, 0);
    for (const char* name : {"NO_PROXY", "no_proxy"}) ::setenv(name, "127.0.0.1,localhost", 1);
    const bool fetched = net::fetchPage(server.baseURL() + "/soft/pv20/check/index.html", 5,
                                        net::HttpProxy{"127.0.0.1", refused});
    for (const char* name : {"NO_PROXY", "no_proxy"}) ::unsetenv(name);
    EXPECT_FALSE(fetched);
}

}  // namespace
