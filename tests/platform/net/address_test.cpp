#include <NetAddress.h>

#include <Errors.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string.h>

namespace {

struct NumericCase {
	const char* host;
	int family;
	const char* text;
};

TEST(NetAddressTest, NumericHostsKeepFamilyTextAndPort)
{
	const NumericCase cases[] = {
		{"127.0.0.1", AF_INET, "127.0.0.1"},
		{"::1", AF_INET6, "::1"},
		{"0:0:0:0:0:0:0:1", AF_INET6, "::1"},
		{"10.1.2.3", AF_INET, "10.1.2.3"},
	};
	for (const NumericCase& c : cases) {
		SCOPED_TRACE(c.host);
		BNetAddress address(c.host, 8080);
		ASSERT_EQ(B_OK, address.InitCheck());
		EXPECT_EQ(c.family, address.Family());
		char text[INET6_ADDRSTRLEN];
		unsigned short port = 0;
		ASSERT_EQ(B_OK, address.GetAddr(text, &port));
		EXPECT_STREQ(c.text, text);
		EXPECT_EQ(8080, port);
	}
}

TEST(NetAddressTest, LocalhostResolvesToLoopback)
{
	BNetAddress address;
	ASSERT_EQ(B_OK, address.SetTo("localhost", 80));
	ASSERT_GE(address.CountAddresses(), 1);
	sockaddr_storage first;
	socklen_t length = 0;
	ASSERT_EQ(B_OK, address.GetAddr(first, &length));
	if (first.ss_family == AF_INET) {
		const sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&first);
		EXPECT_EQ(htonl(INADDR_LOOPBACK), in->sin_addr.s_addr);
		EXPECT_EQ(sizeof(sockaddr_in), length);
	} else {
		ASSERT_EQ(AF_INET6, first.ss_family);
		EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(&first)->sin6_addr));
	}
	EXPECT_EQ(80, address.Port());
}

TEST(NetAddressTest, UnresolvableNamesFailAndHoldNothing)
{
	// Leading blanks are not trimmed: such a name does not resolve.
	const char* names[] = {"no-such-host.invalid", "", "bad..name..invalid", "300.1.1.1x.invalid",
		"  localhost", "  127.0.0.1", "127.0.0.1 junk"};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		BNetAddress address(name, 80);
		EXPECT_NE(B_OK, address.InitCheck());
		EXPECT_EQ(0, address.CountAddresses());
		char text[INET6_ADDRSTRLEN] = "untouched";
		EXPECT_NE(B_OK, address.GetAddr(text, NULL));
		EXPECT_STREQ("untouched", text);
		sockaddr_in in;
		EXPECT_NE(B_OK, address.GetAddr(in));
	}
	// A failed SetTo forgets what the object held before.
	BNetAddress address("127.0.0.1", 1);
	EXPECT_NE(B_OK, address.SetTo("no-such-host.invalid", 1));
	EXPECT_EQ(AF_UNSPEC, address.Family());
}

TEST(NetAddressTest, Ipv4FormsRoundTrip)
{
	sockaddr_in in;
	memset(&in, 0, sizeof(in));
	in.sin_family = AF_INET;
	in.sin_port = htons(4242);
	inet_pton(AF_INET, "192.168.7.9", &in.sin_addr);

	BNetAddress fromSockaddr(in);
	BNetAddress fromInAddr(in.sin_addr, 4242);
	BNetAddress fromUint(in.sin_addr.s_addr, 4242);
	BNetAddress fromName("192.168.7.9", 4242);
	const BNetAddress* all[] = {&fromSockaddr, &fromInAddr, &fromUint, &fromName};
	for (const BNetAddress* address : all) {
		ASSERT_EQ(B_OK, address->InitCheck());
		sockaddr_in out;
		ASSERT_EQ(B_OK, address->GetAddr(out));
		EXPECT_EQ(in.sin_addr.s_addr, out.sin_addr.s_addr);
		EXPECT_EQ(in.sin_port, out.sin_port);
		EXPECT_EQ(AF_INET, out.sin_family);
		in_addr addr;
		unsigned short port = 0;
		ASSERT_EQ(B_OK, address->GetAddr(addr, &port));
		EXPECT_EQ(in.sin_addr.s_addr, addr.s_addr);
		EXPECT_EQ(4242, port);
		EXPECT_TRUE(*address == fromSockaddr);
	}
	EXPECT_TRUE(fromName != BNetAddress("192.168.7.9", 4243));
	EXPECT_EQ(B_BAD_VALUE, BNetAddress(in.sin_addr, 70000).InitCheck());
}

TEST(NetAddressTest, Ipv6AddressHasNoIpv4FormUnlessMapped)
{
	BNetAddress v6("::1", 80);
	sockaddr_in in;
	EXPECT_EQ(B_BAD_VALUE, v6.GetAddr(in));

	BNetAddress mapped("::ffff:10.0.0.5", 81);
	ASSERT_EQ(B_OK, mapped.GetAddr(in));
	char text[INET_ADDRSTRLEN];
	inet_ntop(AF_INET, &in.sin_addr, text, sizeof(text));
	EXPECT_STREQ("10.0.0.5", text);
	EXPECT_EQ(htons(81), in.sin_port);
}

TEST(NetAddressTest, CopiesAreIndependent)
{
	BNetAddress original("::1", 99);
	BNetAddress copy(original);
	BNetAddress assigned;
	assigned = original;
	original.SetTo("127.0.0.1", 7);
	for (const BNetAddress* address : {&copy, &assigned}) {
		char text[INET6_ADDRSTRLEN];
		unsigned short port;
		ASSERT_EQ(B_OK, address->GetAddr(text, &port));
		EXPECT_STREQ("::1", text);
		EXPECT_EQ(99, port);
	}
	BNetAddress failed("no-such-host.invalid", 1);
	BNetAddress failedCopy(failed);
	EXPECT_EQ(failed.InitCheck(), failedCopy.InitCheck());
}

struct ServiceCase {
	const char* protocol;
	const char* service;
	status_t status;
	unsigned short port;
};

TEST(NetAddressTest, ServiceNamesGiveTheirPorts)
{
	const ServiceCase cases[] = {
		{"tcp", "8080", B_OK, 8080},
		{"tcp", "http", B_OK, 80},
		{"udp", "domain", B_OK, 53},
		{NULL, "ftp", B_OK, 21},
		{"TCP", "https", B_OK, 443},
		{"http", "tcp", B_OK, 80},
		{"sctp", "http", B_BAD_VALUE, 0},
		{"tcp", "", B_BAD_VALUE, 0},
		{"tcp", NULL, B_BAD_VALUE, 0},
	};
	for (const ServiceCase& c : cases) {
		SCOPED_TRACE(testing::Message() << (c.protocol ? c.protocol : "NULL") << "/"
										<< (c.service ? c.service : "NULL"));
		BNetAddress address("127.0.0.1", c.protocol, c.service);
		EXPECT_EQ(c.status, address.InitCheck());
		if (c.status == B_OK) {
			EXPECT_EQ(c.port, address.Port());
		}
	}
	EXPECT_NE(B_OK, BNetAddress("127.0.0.1", "tcp", "no-such-service").InitCheck());
}

TEST(NetAddressTest, NoHostIsTheWildcard)
{
	BNetAddress any((const char*)NULL, 5555);
	ASSERT_EQ(B_OK, any.InitCheck());
	sockaddr_in in;
	ASSERT_EQ(B_OK, any.GetAddr(in));
	EXPECT_EQ(htonl(INADDR_ANY), in.sin_addr.s_addr);
	EXPECT_EQ(5555, any.Port());
}

} // namespace
