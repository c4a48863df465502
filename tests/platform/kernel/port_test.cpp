#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>

namespace {

struct Reader
{
	port_id port;
	std::atomic<ssize_t> result{1};
	int32 code = 0;
	char buffer[64] = "";
};

status_t ReadOne(void* data)
{
	Reader* reader = static_cast<Reader*>(data);
	reader->result = read_port(reader->port, &reader->code, reader->buffer, sizeof(reader->buffer));
	return B_OK;
}

thread_id Start(thread_func function, void* data)
{
	thread_id thread = spawn_thread(function, "port user", B_NORMAL_PRIORITY, data);
	resume_thread(thread);
	return thread;
}

TEST(Port, MessagesComeOutInOrderWithTheirCodes)
{
	port_id port = create_port(4, "ordered");
	ASSERT_GT(port, 0);
	EXPECT_EQ(port, find_port("ordered"));
	const char* texts[] = {"one", "two", "", "four"};
	for (int32 i = 0; i < 4; i++)
		ASSERT_EQ(B_OK, write_port(port, 100 + i, texts[i], strlen(texts[i])));
	EXPECT_EQ(4, port_count(port));
	port_info info;
	ASSERT_EQ(B_OK, get_port_info(port, &info));
	EXPECT_STREQ("ordered", info.name);
	EXPECT_EQ(4, info.capacity);
	EXPECT_EQ(4, info.queue_count);
	EXPECT_EQ(4, info.total_count);
	EXPECT_EQ(getpid(), info.team);

	for (int32 i = 0; i < 4; i++) {
		EXPECT_EQ((ssize_t)strlen(texts[i]), port_buffer_size(port));
		char buffer[16];
		int32 code = 0;
		ssize_t size = read_port(port, &code, buffer, sizeof(buffer));
		ASSERT_EQ((ssize_t)strlen(texts[i]), size);
		EXPECT_EQ(100 + i, code);
		EXPECT_EQ(std::string(texts[i]), std::string(buffer, size));
	}
	EXPECT_EQ(0, port_count(port));
	EXPECT_EQ(B_OK, delete_port(port));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_port("ordered"));
}

TEST(Port, ASmallBufferGetsTheHeadOfTheMessage)
{
	port_id port = create_port(1, "truncating");
	ASSERT_EQ(B_OK, write_port(port, 7, "abcdefgh", 8));
	char buffer[3];
	int32 code = 0;
	EXPECT_EQ(3, read_port(port, &code, buffer, sizeof(buffer)));
	EXPECT_EQ(0, memcmp(buffer, "abc", 3));
	EXPECT_EQ(7, code);
	// The rest is gone with the message.
	EXPECT_EQ(0, port_count(port));
	delete_port(port);
}

TEST(Port, TimeoutsAndFullQueues)
{
	port_id port = create_port(1, "full");
	int32 code;
	char byte;
	struct Case
	{
		const char* what;
		bigtime_t timeout;
		status_t expected;
	} cases[] = {{"no wait", 0, B_WOULD_BLOCK}, {"short wait", 20000, B_TIMED_OUT}};
	for (const Case& c : cases) {
		EXPECT_EQ(c.expected, read_port_etc(port, &code, &byte, 1, B_TIMEOUT, c.timeout)) << c.what;
		EXPECT_EQ(c.expected, port_buffer_size_etc(port, B_TIMEOUT, c.timeout)) << c.what;
	}
	ASSERT_EQ(B_OK, write_port(port, 1, "x", 1));
	for (const Case& c : cases) {
		EXPECT_EQ(c.expected, write_port_etc(port, 2, "y", 1, B_TIMEOUT, c.timeout)) << c.what;
	}
	EXPECT_EQ(B_TIMED_OUT,
	          write_port_etc(port, 2, "y", 1, B_ABSOLUTE_TIMEOUT, system_time() + 10000));
	EXPECT_EQ(1, port_count(port));
	delete_port(port);
}

TEST(Port, ABlockedReaderWakesForAWriteAndForADeletion)
{
	port_id port = create_port(2, "waiting");
	Reader reader;
	reader.port = port;
	thread_id thread = Start(ReadOne, &reader);
	EXPECT_EQ(B_OK, write_port(port, 55, "hello", 6));
	wait_for_thread(thread, NULL);
	EXPECT_EQ(6, reader.result);
	EXPECT_EQ(55, reader.code);
	EXPECT_STREQ("hello", reader.buffer);

	Reader second;
	second.port = port;
	thread = Start(ReadOne, &second);
	// Blocked already or arriving late, the reader learns that the port is gone.
	snooze(20000);
	EXPECT_EQ(B_OK, delete_port(port));
	wait_for_thread(thread, NULL);
	EXPECT_EQ(B_BAD_PORT_ID, second.result);
}

TEST(Port, AClosedPortDrainsThenFails)
{
	port_id port = create_port(3, "closing");
	write_port(port, 1, "a", 1);
	EXPECT_EQ(B_OK, close_port(port));
	EXPECT_EQ(B_BAD_PORT_ID, write_port(port, 2, "b", 1));
	char byte;
	int32 code;
	EXPECT_EQ(1, read_port(port, &code, &byte, 1));
	// Empty and closed: readers fail at once rather than waiting for ever.
	EXPECT_EQ(B_BAD_PORT_ID, read_port(port, &code, &byte, 1));
	EXPECT_EQ(B_BAD_PORT_ID, port_buffer_size(port));
	EXPECT_EQ(B_OK, delete_port(port));
}

TEST(Port, BadArgumentsAndDeadPorts)
{
	EXPECT_EQ(B_BAD_VALUE, create_port(0, "none"));
	EXPECT_EQ(B_BAD_VALUE, create_port(-3, "negative"));
	EXPECT_EQ(B_BAD_VALUE, create_port(B_MAX_PORT_COUNT + 1, "huge"));
	port_id port = create_port(1, "short lived");
	EXPECT_EQ(B_BAD_VALUE, write_port(port, 1, NULL, 4));
	EXPECT_EQ(B_BAD_VALUE, write_port(port, 1, "x", B_MAX_PORT_MESSAGE_SIZE + 1));
	ASSERT_EQ(B_OK, delete_port(port));
	port_info info;
	int32 code;
	EXPECT_EQ(B_BAD_PORT_ID, write_port(port, 1, "x", 1));
	EXPECT_EQ(B_BAD_PORT_ID, read_port(port, &code, NULL, 0));
	EXPECT_EQ(B_BAD_PORT_ID, port_count(port));
	EXPECT_EQ(B_BAD_PORT_ID, port_buffer_size(port));
	EXPECT_EQ(B_BAD_PORT_ID, get_port_info(port, &info));
	EXPECT_EQ(B_BAD_PORT_ID, delete_port(port));
	EXPECT_EQ(B_BAD_PORT_ID, close_port(port));
}

TEST(Port, NextPortInfoWalksThisTeamsPorts)
{
	port_id a = create_port(1, "walk a");
	port_id b = create_port(1, "walk b");
	int32 cookie = 0;
	port_info info;
	bool sawA = false, sawB = false;
	while (get_next_port_info(B_CURRENT_TEAM, &cookie, &info) == B_OK) {
		sawA |= info.port == a;
		sawB |= info.port == b;
	}
	EXPECT_TRUE(sawA && sawB);
	EXPECT_EQ(B_BAD_TEAM_ID, get_next_port_info(999999, &cookie, &info));
	delete_port(a);
	delete_port(b);
}

struct Adder
{
	vint32* counter;
	vint32* bits;
	int32 bit;
};

status_t AddMany(void* data)
{
	Adder* adder = static_cast<Adder*>(data);
	for (int i = 0; i < 10000; i++)
		atomic_add(adder->counter, 1);
	atomic_or(adder->bits, adder->bit);
	return B_OK;
}

TEST(Atomic, OperationsReturnThePreviousValueAndDoNotLoseUpdates)
{
	int32 value = 5;
	EXPECT_EQ(5, atomic_add(&value, 3));
	EXPECT_EQ(8, atomic_or(&value, 0x30));
	EXPECT_EQ(0x38, atomic_and(&value, 0x0f));
	EXPECT_EQ(8, atomic_get(&value));
	EXPECT_EQ(8, atomic_test_and_set(&value, 1, 7));
	EXPECT_EQ(8, atomic_get(&value));
	EXPECT_EQ(8, atomic_test_and_set(&value, 1, 8));
	EXPECT_EQ(1, atomic_get(&value));
	int64 big = 1LL << 40;
	EXPECT_EQ(1LL << 40, atomic_add64(&big, 1));
	EXPECT_EQ((1LL << 40) + 1, atomic_get64(&big));

	vint32 counter = 0;
	vint32 bits = 0;
	Adder adders[4];
	thread_id threads[4];
	for (int i = 0; i < 4; i++) {
		adders[i] = Adder{&counter, &bits, 1 << i};
		threads[i] = Start(AddMany, &adders[i]);
	}
	for (thread_id thread : threads)
		wait_for_thread(thread, NULL);
	EXPECT_EQ(40000, atomic_get(&counter));
	EXPECT_EQ(0xf, atomic_get(&bits));
	addr_t address = (addr_t)&counter;
	EXPECT_EQ(sizeof(void*), sizeof(address));
}

} // namespace
