// Single launch with two real processes: hand-over of files, arguments and relaunch notices
// over the private socket, and what the listener refuses.
#include <AppDefs.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Resources.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/LaunchHandover.h"
#include "app/RefPath.h"
#include "roster_process.h"
#include "support/WaitFor.h"

namespace {

const char kSignature[] = "application/x-vnd.Roster-Test";

class SingleLaunch : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fRuntime.Path().empty());
		for (const char* leaf : {"one.txt", "two words.txt"}) {
			std::string path = fRuntime.Path() + "/" + leaf;
			FILE* file = fopen(path.c_str(), "w");
			ASSERT_NE(file, nullptr);
			fclose(file);
			fFiles.push_back(path);
		}
	}

	std::vector<std::string> Environment(bool single = true)
	{
		std::vector<std::string> env = {
			"XDG_RUNTIME_DIR=" + fRuntime.Path(),
			std::string("ROSTER_TEST_SIGNATURE=") + kSignature,
		};
		if (single)
			env.push_back("ROSTER_TEST_SINGLE=1");
		return env;
	}

	BMessage Refs()
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : fFiles) {
			entry_ref ref;
			EXPECT_EQ(BPrivate::ref_from_path(path.c_str(), &ref), B_OK);
			refs.AddRef("refs", &ref);
		}
		return refs;
	}

	// Starts the first instance and waits until it runs its loop.
	void StartFirst(HelperProcess* first)
	{
		ASSERT_EQ(first->Start("app", Environment()), B_OK);
		ASSERT_EQ(first->NextLine(), "ready");
	}

	PrivateRuntimeFolder fRuntime;
	std::vector<std::string> fFiles;
};

BMessage
ArgvMessage(const char* word)
{
	BMessage argv(B_ARGV_RECEIVED);
	argv.AddInt32("argc", 2);
	argv.AddString("argv", "app");
	argv.AddString("argv", word);
	return argv;
}

std::vector<uint8>
Frame(const void* data, size_t size, uint32 magic = 'BeLn', int64 claimedSize = -1)
{
	uint32 length = claimedSize >= 0 ? (uint32)claimedSize : (uint32)size;
	std::vector<uint8> frame(8);
	for (int i = 0; i < 4; i++) {
		frame[i] = uint8(magic >> (8 * i));
		frame[4 + i] = uint8(length >> (8 * i));
	}
	const uint8* bytes = static_cast<const uint8*>(data);
	frame.insert(frame.end(), bytes, bytes + size);
	return frame;
}

std::vector<uint8>
Frame(const BMessage& message)
{
	std::vector<char> flat(message.FlattenedSize());
	EXPECT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	return Frame(flat.data(), flat.size());
}

// Sends raw bytes to the instance's socket; true when it answered "taken".
bool
SendRaw(const std::vector<uint8>& bytes)
{
	int fd = BPrivate::connect_to_instance(kSignature, NULL);
	if (fd < 0)
		return false;
	if (!bytes.empty() && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
		close(fd);
		return false;
	}
	shutdown(fd, SHUT_WR);
	uint8 answer = 1;
	bool taken = read(fd, &answer, 1) == 1 && answer == 0;
	close(fd);
	return taken;
}

} // namespace

TEST_F(SingleLaunch, SecondLaunchHandsOverAndExits)
{
	HelperProcess first;
	StartFirst(&first);
	const struct {
		const char* name;
		std::vector<std::string> args;
		std::vector<BMessage> messages;
		std::string expected;
	} cases[] = {
		{"files from its launcher", {}, {Refs()},
			"refs " + fFiles[0] + " " + fFiles[1]},
		{"a plain argument", {"hello"}, {}, "argv hello"},
		{"nothing", {}, {}, "message AREL"},
	};
	for (const auto& c : cases) {
		HelperProcess second;
		ASSERT_EQ(second.Start("app", Environment(), c.args, c.messages), B_OK) << c.name;
		EXPECT_EQ(first.NextLine(), c.expected) << c.name;
		int status = -1;
		ASSERT_TRUE(second.WaitForExit(kWaitBound, &status)) << c.name;
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
		// It never ran a loop of its own.
		std::string line;
		EXPECT_FALSE(second.ReadLine(&line, 100000)) << c.name << ": " << line;
	}
	first.CloseInput();
	EXPECT_EQ(first.NextLine(), "done");
	EXPECT_TRUE(first.WaitForExit(kWaitBound));
	EXPECT_EQ(count_zombie_children(), 0);
}

TEST_F(SingleLaunch, LauncherFilesArriveBeforeReadyToRunAndArgumentsStayArguments)
{
	for (bool single : {true, false}) {
		HelperProcess app;
		ASSERT_EQ(app.Start("app", Environment(single), {"plain.txt"}, {Refs()}), B_OK);
		EXPECT_EQ(app.NextLine(), "argv plain.txt") << single;
		EXPECT_EQ(app.NextLine(), "refs " + fFiles[0] + " " + fFiles[1]) << single;
		EXPECT_EQ(app.NextLine(), "ready") << single;
		app.CloseInput();
		EXPECT_EQ(app.NextLine(), "done");
	}
}

TEST_F(SingleLaunch, MalformedMessagesAreRefusedWithoutEffect)
{
	HelperProcess first;
	StartFirst(&first);
	BMessage flat('ABCD');
	flat.AddString("text", "x");
	std::vector<char> foreign(flat.FlattenedSize());
	ASSERT_EQ(flat.Flatten(foreign.data(), foreign.size()), B_OK);
	BMessage refsWithoutRefs(B_REFS_RECEIVED);
	refsWithoutRefs.AddString("files", "/etc/passwd");
	BMessage refsAsStrings(B_REFS_RECEIVED);
	refsAsStrings.AddString("refs", "/etc/passwd");
	BMessage argvMiscounted(B_ARGV_RECEIVED);
	argvMiscounted.AddInt32("argc", 3);
	argvMiscounted.AddString("argv", "app");
	const char garbage[] = "hello, this is no frame at all";
	std::vector<uint8> truncated = Frame(ArgvMessage("cut"));
	truncated.resize(truncated.size() - 5);

	const struct {
		const char* name;
		std::vector<uint8> bytes;
	} cases[] = {
		{"nothing", {}},
		{"garbage", std::vector<uint8>(garbage, garbage + sizeof(garbage))},
		{"wrong magic", Frame(foreign.data(), foreign.size(), 'XXXX')},
		{"empty frame", Frame(NULL, 0)},
		{"claims 2 GB", Frame(garbage, sizeof(garbage), 'BeLn', 0x7fffffff)},
		{"claims 1 MB + 1", Frame(garbage, sizeof(garbage), 'BeLn', 1024 * 1024 + 1)},
		{"cut short", truncated},
		{"no message inside", Frame(garbage, sizeof(garbage))},
		{"damaged message", [&] {
			 std::vector<uint8> frame = Frame(ArgvMessage("x"));
			 frame[12] ^= 0xff;
			 return frame;
		 }()},
		{"unexpected what", Frame(foreign.data(), foreign.size())},
		{"refs message without refs", Frame(refsWithoutRefs)},
		{"refs given as strings", Frame(refsAsStrings)},
		{"argc not matching argv", Frame(argvMiscounted)},
	};
	for (const auto& c : cases)
		EXPECT_FALSE(SendRaw(c.bytes)) << c.name;
	// The next thing the application sees is the first good message.
	EXPECT_TRUE(SendRaw(Frame(ArgvMessage("still-here"))));
	EXPECT_EQ(first.NextLine(), "argv still-here");
}

TEST_F(SingleLaunch, OtherUsersAreRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to connect as another user";
	HelperProcess first;
	StartFirst(&first);
	std::string socketPath = BPrivate::launch_socket_path(kSignature);
	std::string folder = BPrivate::launch_socket_folder();
	// Let the other user reach the socket at all; the listener's own check must stop it.
	ASSERT_EQ(chmod(fRuntime.Path().c_str(), 0711), 0);
	ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
	ASSERT_EQ(chmod(socketPath.c_str(), 0666), 0);

	std::vector<uint8> frame = Frame(ArgvMessage("intruder"));
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(3);
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0)
			_exit(2);
		send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
		uint8 answer = 1;
		ssize_t n = read(fd, &answer, 1);
		_exit(n == 1 && answer == 0 ? 1 : 0);
	}
	int status = -1;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	chmod(socketPath.c_str(), 0600);
	chmod(folder.c_str(), 0700);
	chmod(fRuntime.Path().c_str(), 0700);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << "1: taken, 2: could not connect, 3: no setuid";

	EXPECT_TRUE(SendRaw(Frame(ArgvMessage("owner"))));
	EXPECT_EQ(first.NextLine(), "argv owner");
}

TEST_F(SingleLaunch, StaleSocketIsReplaced)
{
	// A socket left behind by an instance that died: the file exists, nobody listens.
	std::string path = BPrivate::launch_socket_path(kSignature);
	ASSERT_FALSE(path.empty());
	int stale = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	ASSERT_EQ(bind(stale, (struct sockaddr*)&address, sizeof(address)), 0);
	close(stale);
	EXPECT_EQ(BPrivate::deliver_to_instance(kSignature, ArgvMessage("x"), NULL), B_NAME_NOT_FOUND);

	HelperProcess first;
	StartFirst(&first);
	team_id team = -1;
	EXPECT_EQ(BPrivate::deliver_to_instance(kSignature, ArgvMessage("fresh"), &team), B_OK);
	EXPECT_EQ(team, first.Team());
	EXPECT_EQ(first.NextLine(), "argv fresh");
	first.CloseInput();
	EXPECT_EQ(first.NextLine(), "done");
	ASSERT_TRUE(first.WaitForExit(kWaitBound));
	// It removed its socket on the way out.
	struct stat st;
	EXPECT_NE(lstat(path.c_str(), &st), 0);
}

TEST_F(SingleLaunch, SocketFolderMustBePrivate)
{
	std::string folder = BPrivate::launch_socket_folder();
	ASSERT_EQ(folder, fRuntime.Path() + "/be-launch");
	struct stat st;
	ASSERT_EQ(lstat(folder.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	EXPECT_EQ(st.st_uid, geteuid());

	// A folder others can enter, or a link to somewhere else, is not used.
	ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
	EXPECT_NE(BPrivate::launch_socket_folder(), folder);
	ASSERT_EQ(rmdir(folder.c_str()), 0);
	std::string elsewhere = fRuntime.Path() + "/elsewhere";
	ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
	ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
	EXPECT_NE(BPrivate::launch_socket_folder(), folder);

	// Long signatures still give a socket path that fits.
	std::string longSignature = "application/x-vnd." + std::string(200, 'a');
	std::string path = BPrivate::launch_socket_path(longSignature.c_str());
	EXPECT_FALSE(path.empty());
	EXPECT_LT(path.size(), sizeof(((struct sockaddr_un*)NULL)->sun_path));
	EXPECT_NE(path, BPrivate::launch_socket_path((longSignature + "b").c_str()));
}

TEST_F(SingleLaunch, LaunchFlagsComeFromTheApplicationsResources)
{
	// Copies of this program carrying "BEOS:APP_FLAGS": single launch, then multiple launch.
	std::string self = SelfExecutable();
	for (uint32 flags : {(uint32)B_SINGLE_LAUNCH, (uint32)B_MULTIPLE_LAUNCH}) {
		std::string copy = fRuntime.Path() + "/app-" + std::to_string(flags);
		{
			std::ifstream in(self, std::ios::binary);
			std::ofstream out(copy, std::ios::binary);
			out << in.rdbuf();
		}
		chmod(copy.c_str(), 0755);
		{
			BFile file(copy.c_str(), B_READ_WRITE);
			BResources resources(&file);
			uint8 data[4] = {uint8(flags), 0, 0, 0};
			ASSERT_EQ(resources.AddResource('APPF', 1, data, 4, "BEOS:APP_FLAGS"), B_OK);
			ASSERT_EQ(resources.AddResource('MIMS', 1, kSignature, sizeof(kSignature),
						  "BEOS:APP_SIG"),
				B_OK);
			ASSERT_EQ(resources.Sync(), B_OK);
		}
		std::vector<std::string> env = Environment(false);
		env.push_back("ROSTER_TEST_ROLE=app");
		HelperProcess first;
		ASSERT_EQ(first.StartProgram({copy}, env), B_OK);
		ASSERT_EQ(first.NextLine(), "ready");
		HelperProcess second;
		ASSERT_EQ(second.StartProgram({copy}, env, {Refs()}), B_OK);
		if (flags == B_SINGLE_LAUNCH) {
			EXPECT_EQ(first.NextLine(), "refs " + fFiles[0] + " " + fFiles[1]);
			EXPECT_TRUE(second.WaitForExit(kWaitBound));
			// The roster reads the same resources and does not start a second copy at all.
			entry_ref program;
			ASSERT_EQ(BPrivate::ref_from_path(copy.c_str(), &program), B_OK);
			BMessage refs = Refs();
			team_id team = -1;
			EXPECT_EQ(be_roster->Launch(&program, &refs, &team), B_ALREADY_RUNNING);
			EXPECT_EQ(team, first.Team());
			EXPECT_EQ(first.NextLine(), "refs " + fFiles[0] + " " + fFiles[1]);
			app_info info;
			ASSERT_EQ(be_roster->GetRunningAppInfo(first.Team(), &info), B_OK);
			EXPECT_STREQ(info.signature, kSignature);
			EXPECT_EQ(BPrivate::path_from_ref(info.ref), copy);
		} else {
			EXPECT_EQ(second.NextLine(), "refs " + fFiles[0] + " " + fFiles[1]);
			EXPECT_EQ(second.NextLine(), "ready");
			std::string line;
			EXPECT_FALSE(first.ReadLine(&line, 200000)) << line;
			second.CloseInput();
			EXPECT_EQ(second.NextLine(), "done");
		}
		first.CloseInput();
		EXPECT_EQ(first.NextLine(), "done");
	}
}
