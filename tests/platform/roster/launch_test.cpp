// Launching programs, documents, signatures, types and URLs, with team ids and reaping.
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <List.h>
#include <Message.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/DesktopEntry.h"
#include "app/RefPath.h"
#include "roster_process.h"
#include "support/WaitFor.h"

namespace {

const char kLaunchedSignature[] = "application/x-vnd.Roster-Launched";

std::string
ReadText(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// Waits until a file exists and holds a line ending in `last` (or any text when empty).
std::string
WaitForText(const std::string& path, const std::string& last = "", bigtime_t timeout = kWaitBound)
{
	bigtime_t deadline = system_time() + timeout;
	std::string text;
	while (system_time() < deadline) {
		text = ReadText(path);
		if (!text.empty() && (last.empty() || text.find(last + "\n") != std::string::npos))
			return text;
		snooze(10000);
	}
	return text;
}

entry_ref
Ref(const std::string& path)
{
	entry_ref ref;
	EXPECT_EQ(BPrivate::ref_from_path(path.c_str(), &ref), B_OK) << path;
	return ref;
}

// A sandbox of the user's environment: home, XDG folders, PATH with our fake programs first.
class Launching : public ::testing::Test {
protected:
	void SetUp() override
	{
		fRoot = fRuntime.Path();
		ASSERT_FALSE(fRoot.empty());
		for (const char* dir : {"/home", "/data", "/data/applications", "/config", "/bin",
				 "/system", "/out"})
			ASSERT_EQ(mkdir((fRoot + dir).c_str(), 0700), 0) << dir;
		Set("HOME", fRoot + "/home");
		Set("XDG_DATA_HOME", fRoot + "/data");
		Set("XDG_CONFIG_HOME", fRoot + "/config");
		Set("XDG_DATA_DIRS", fRoot + "/system");
		Set("XDG_CURRENT_DESKTOP", "");
		Set("TERMINAL", "");
		Set("PATH", fRoot + "/bin:" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"));
	}

	void TearDown() override
	{
		for (const auto& [name, value] : fSaved) {
			if (value.first)
				setenv(name.c_str(), value.second.c_str(), 1);
			else
				unsetenv(name.c_str());
		}
	}

	void Set(const std::string& name, const std::string& value)
	{
		if (fSaved.find(name) == fSaved.end()) {
			const char* old = getenv(name.c_str());
			fSaved[name] = {old != NULL, old != NULL ? old : ""};
		}
		if (value.empty())
			unsetenv(name.c_str());
		else
			setenv(name.c_str(), value.c_str(), 1);
	}

	// A shell script (the program under test never goes through a shell; this one is ours).
	std::string Script(const std::string& path, const std::string& body)
	{
		std::ofstream out(path);
		out << "#!/bin/sh\n" << body << "\n";
		out.close();
		chmod(path.c_str(), 0755);
		return path;
	}

	// A program that writes its folder and each argument on a line of its own, then "end".
	std::string Recorder(const std::string& path, const std::string& output)
	{
		return Script(path, "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > '"
				+ output + "'");
	}

	void DesktopFile(const std::string& id, const std::string& body)
	{
		std::ofstream out(fRoot + "/data/applications/" + id);
		out << "[Desktop Entry]\nType=Application\n" << body;
	}

	PrivateRuntimeFolder fRuntime;
	std::string fRoot;
	std::map<std::string, std::pair<bool, std::string>> fSaved;
};

} // namespace

TEST_F(Launching, ProgramRefGivesATeamThatLivesUntilItEnds)
{
	std::string stop = fRoot + "/out/stop";
	std::string program = Script(fRoot + "/bin/waiter", "while [ ! -e \"$1\" ]; do sleep 0.02; done");
	entry_ref ref = Ref(program);
	const char* args[] = {stop.c_str()};
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch(&ref, 1, args, &team), B_OK);
	ASSERT_GT(team, 0);
	team_info info;
	EXPECT_EQ(get_team_info(team, &info), B_OK);
	EXPECT_EQ(info.team, team);
	snooze(100000);
	EXPECT_EQ(get_team_info(team, &info), B_OK) << "still waiting for its stop file";

	FILE* file = fopen(stop.c_str(), "w");
	ASSERT_NE(file, nullptr);
	fclose(file);
	ASSERT_TRUE(wait_for_exit(team, kWaitBound));
	EXPECT_NE(get_team_info(team, &info), B_OK);
	EXPECT_EQ(count_zombie_children(), 0);
}

TEST_F(Launching, BadRefsAndProgramsFail)
{
	std::string notProgram = fRoot + "/bin/not-a-program";
	{
		std::ofstream out(notProgram);
		out << "\x7f" "ELF but not really";
	}
	chmod(notProgram.c_str(), 0755);
	entry_ref broken = Ref(notProgram);
	entry_ref missing;
	missing.set_directory_path(fRoot.c_str());
	missing.set_name("missing");
	entry_ref empty;
	const struct {
		const char* name;
		const entry_ref* ref;
		status_t expected;
	} cases[] = {
		{"no ref", NULL, B_BAD_VALUE},
		{"empty ref", &empty, B_BAD_VALUE},
		{"missing file", &missing, B_ENTRY_NOT_FOUND},
		{"not a program", &broken, B_LAUNCH_FAILED_EXECUTABLE},
	};
	for (const auto& c : cases) {
		team_id team = -1;
		EXPECT_EQ(be_roster->Launch(c.ref, (const BMessage*)NULL, &team), c.expected) << c.name;
		EXPECT_EQ(team, -1) << c.name;
	}
	EXPECT_EQ(be_roster->Launch((const char*)NULL), B_BAD_VALUE);
	EXPECT_EQ(be_roster->Launch("nonsense"), B_BAD_VALUE);
	const char* file[] = {"file.txt"};
	EXPECT_EQ(be_roster->Launch("text/x-nothing-opens-this", 1, file),
		B_LAUNCH_FAILED_NO_PREFERRED_APP);
	EXPECT_EQ(be_roster->Launch("application/x-vnd.Nobody-Here"), B_LAUNCH_FAILED_APP_NOT_FOUND);
	EXPECT_EQ(count_zombie_children(), 0);
}

TEST_F(Launching, TerminalIsTheUsersTerminal)
{
	// Each case lists the fake programs present and $TERMINAL; the winner records itself.
	const struct {
		const char* name;
		std::vector<std::string> programs;
		std::string terminal;
		std::string expected;
	} cases[] = {
		{"$TERMINAL first", {"my-term", "x-terminal-emulator", "xterm"}, "my-term", "my-term"},
		{"$TERMINAL with a switch", {"my-term", "xterm"}, "my-term --new-window", "my-term"},
		{"$TERMINAL missing", {"x-terminal-emulator"}, "no-such-term", "x-terminal-emulator"},
		{"the Debian alternative", {"x-terminal-emulator", "xterm"}, "", "x-terminal-emulator"},
	};
	std::string output = fRoot + "/out/terminal";
	for (const auto& c : cases) {
		std::string bin = fRoot + "/bin-" + std::to_string(&c - cases);
		ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
		for (const std::string& program : c.programs)
			Script(bin + "/" + program, "{ pwd; echo " + program
					+ "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > '" + output
					+ "'");
		// Only the fake programs and the shell they need.
		Set("PATH", bin + ":/bin:/usr/bin");
		Set("TERMINAL", c.terminal);
		unlink(output.c_str());
		team_id team = -1;
		ASSERT_EQ(be_roster->Launch("application/x-vnd.Be-SHEL", (BMessage*)NULL, &team), B_OK)
			<< c.name;
		EXPECT_GT(team, 0);
		std::string expectedArgs = c.terminal.find(' ') != std::string::npos ? "--new-window\n" : "";
		EXPECT_EQ(WaitForText(output, "end"),
			fRoot + "/home\n" + c.expected + "\n" + expectedArgs + "end\n")
			<< c.name;
		EXPECT_TRUE(wait_for_exit(team, kWaitBound));
	}
}

TEST_F(Launching, UrlGoesToXdgOpenWithoutAShell)
{
	std::string output = fRoot + "/out/opened";
	Recorder(fRoot + "/bin/xdg-open", output);
	const char* url = "https://example.org/a page?x=1&y=$(touch pwned)`id`;echo";
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("text/html", 1, &url, &team), B_OK);
	EXPECT_GT(team, 0);
	std::string text = WaitForText(output, "end");
	EXPECT_NE(text.find("\n" + std::string(url) + "\nend\n"), std::string::npos) << text;
	EXPECT_TRUE(wait_for_exit(team, kWaitBound));
	struct stat st;
	EXPECT_NE(stat("pwned", &st), 0);
	EXPECT_NE(stat((fRoot + "/home/pwned").c_str(), &st), 0);
}

TEST_F(Launching, TypesAndDocumentsOpenWithTheDefaultApplication)
{
	std::string output = fRoot + "/out/viewer";
	std::string viewer = Recorder(fRoot + "/bin/roster-viewer", output);
	DesktopFile("roster-viewer.desktop", "Name=Viewer\nExec=roster-viewer --view %F\n");
	{
		std::ofstream list(fRoot + "/config/mimeapps.list");
		list << "[Default Applications]\ntext/x-roster-test=roster-viewer.desktop\n";
	}
	const char* args[] = {"a b.txt", "c"};
	team_id team = -1;
	ASSERT_EQ(be_roster->Launch("text/x-roster-test", 2, args, &team), B_OK);
	std::string text = WaitForText(output, "end");
	EXPECT_NE(text.find("\n--view\na b.txt\nc\nend\n"), std::string::npos) << text;
	EXPECT_TRUE(wait_for_exit(team, kWaitBound));

	entry_ref app;
	ASSERT_EQ(be_roster->FindApp("text/x-roster-test", &app), B_OK);
	EXPECT_EQ(BPrivate::path_from_ref(app), viewer);

	std::string document = fRoot + "/home/notes.data";
	{
		std::ofstream out(document);
		out << "some notes\n";
	}
	const char type[] = "text/x-roster-test";
	if (setxattr(document.c_str(), "user.mime_type", type, sizeof(type) - 1, 0) != 0)
		GTEST_SKIP() << "no user extended attributes on " << fRoot;
	unlink(output.c_str());
	entry_ref ref = Ref(document);
	team = -1;
	ASSERT_EQ(be_roster->Launch(&ref, (const BMessage*)NULL, &team), B_OK);
	text = WaitForText(output, "end");
	EXPECT_NE(text.find("\n--view\n" + document + "\nend\n"), std::string::npos) << text;
	EXPECT_TRUE(wait_for_exit(team, kWaitBound));
	EXPECT_EQ(count_zombie_children(), 0);
}

TEST_F(Launching, SignatureStartsTheBeApplicationWithItsMessages)
{
	std::string output = fRoot + "/out/app";
	Set("ROSTER_TEST_OUTPUT", output);
	Set("ROSTER_TEST_SIGNATURE", kLaunchedSignature);
	Set("ROSTER_TEST_ROLE", "app");
	Set("ROSTER_TEST_QUIT_WHEN_READY", "1");
	// Field codes of a Be application's entry stay empty: its files come as messages.
	DesktopFile("roster-launched.desktop", "Name=Launched\nExec=\"" + SelfExecutable()
			+ "\" %F\nX-Be-Signature=" + kLaunchedSignature + "\n");
	std::string document = fRoot + "/home/doc.txt";
	std::ofstream(document) << "x";
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref = Ref(document);
	refs.AddRef("refs", &ref);

	team_id team = -1;
	ASSERT_EQ(be_roster->Launch(kLaunchedSignature, &refs, &team), B_OK);
	EXPECT_GT(team, 0);
	EXPECT_EQ(WaitForText(output, "done"), "refs " + document + "\nready\ndone\n");
	EXPECT_TRUE(wait_for_exit(team, kWaitBound));

	// A running single-launch instance gets them instead, and the launch says so.
	Set("ROSTER_TEST_QUIT_WHEN_READY", "");
	Set("ROSTER_TEST_OUTPUT", "");
	HelperProcess running;
	ASSERT_EQ(running.Start("app", {std::string("ROSTER_TEST_SINGLE=1")}), B_OK);
	ASSERT_EQ(running.NextLine(), "ready");
	team = -1;
	EXPECT_EQ(be_roster->Launch(kLaunchedSignature, &refs, &team), B_ALREADY_RUNNING);
	EXPECT_EQ(team, running.Team());
	EXPECT_EQ(running.NextLine(), "refs " + document);
	const char* args[] = {"--plain"};
	EXPECT_EQ(be_roster->Launch(kLaunchedSignature, 1, args, NULL), B_ALREADY_RUNNING);
	EXPECT_EQ(running.NextLine(), "argv --plain");

	EXPECT_TRUE(be_roster->IsRunning(kLaunchedSignature));
	EXPECT_EQ(be_roster->TeamFor(kLaunchedSignature), running.Team());
	app_info info;
	ASSERT_EQ(be_roster->GetAppInfo(kLaunchedSignature, &info), B_OK);
	EXPECT_EQ(info.team, running.Team());
	EXPECT_STREQ(info.signature, kLaunchedSignature);
	EXPECT_EQ(BPrivate::path_from_ref(info.ref), SelfExecutable());
	EXPECT_EQ(be_roster->ActivateApp(running.Team()), B_OK);
	EXPECT_EQ(running.NextLine(), "activated");
	BList teams;
	be_roster->GetAppList(kLaunchedSignature, &teams);
	ASSERT_EQ(teams.CountItems(), 1);
	EXPECT_EQ((team_id)(intptr_t)teams.ItemAt(0), running.Team());

	running.CloseInput();
	EXPECT_EQ(running.NextLine(), "done");
	ASSERT_TRUE(running.WaitForExit(kWaitBound));
	EXPECT_FALSE(be_roster->IsRunning(kLaunchedSignature));
	EXPECT_EQ(be_roster->GetAppInfo(kLaunchedSignature, &info), B_ERROR);
}

TEST(ApplicationInfo, OwnExecutableAndSignature)
{
	const char signature[] = "application/x-vnd.Roster-Self";
	BApplication app(signature);
	ASSERT_EQ(app.InitCheck(), B_OK);
	app_info info;
	ASSERT_EQ(app.GetAppInfo(&info), B_OK);
	EXPECT_EQ(info.team, getpid());
	EXPECT_STREQ(info.signature, signature);
	EXPECT_EQ(BPrivate::path_from_ref(info.ref), SelfExecutable());
	EXPECT_TRUE(be_roster->IsRunning(signature));
	EXPECT_EQ(be_roster->TeamFor(signature), getpid());
}

TEST(DesktopEntryExec, FieldCodesAndQuoting)
{
	BPrivate::DesktopEntry entry;
	entry.name = "My App";
	entry.icon = "my-icon";
	entry.path = "/usr/share/applications/my.desktop";
	const std::vector<std::string> files = {"/tmp/a", "/tmp/b c"};
	using Commands = std::vector<std::vector<std::string>>;
	const struct {
		const char* exec;
		std::vector<std::string> files;
		Commands expected;
	} cases[] = {
		{"prog %F", files, {{"prog", "/tmp/a", "/tmp/b c"}}},
		{"prog --open %U --end", files, {{"prog", "--open", "/tmp/a", "/tmp/b c", "--end"}}},
		{"prog %f", files, {{"prog", "/tmp/a"}, {"prog", "/tmp/b c"}}},
		{"prog --file=%f", {"/x"}, {{"prog", "--file=/x"}}},
		{"prog %u", {}, {{"prog"}}},
		{"prog %F", {}, {{"prog"}}},
		{"prog", files, {{"prog"}}},
		{"prog %i %c %k 100%%", {}, {{"prog", "--icon", "my-icon", "My App",
			"/usr/share/applications/my.desktop", "100%"}}},
		{"\"/opt/my app/run\" \"say \\\"hi\\\"\" \"\\$HOME\" \"\\`x\\`\" \"\\\\\"", {},
			{{"/opt/my app/run", "say \"hi\"", "$HOME", "`x`", "\\"}}},
		{"prog 'single' \"a\"b \"\"", {}, {{"prog", "'single'", "ab", ""}}},
		{"sh -c \"rm -rf ~; echo $1\" %f", {"; reboot"}, {{"sh", "-c", "rm -rf ~; echo $1",
			"; reboot"}}},
		{"  prog   two\tspaces  ", {}, {{"prog", "two", "spaces"}}},
		{"prog %d %D %n %N %v %m", {}, {{"prog"}}},
	};
	for (const auto& c : cases) {
		entry.exec = c.exec;
		Commands commands;
		EXPECT_EQ(BPrivate::expand_exec_line(entry, c.files, &commands), B_OK) << c.exec;
		EXPECT_EQ(commands, c.expected) << c.exec;
	}
	for (const char* broken : {"", "   ", "prog %x", "prog %", "prog \"open", "prog \"bad \\q\"",
			 "%F"}) {
		entry.exec = broken;
		Commands commands;
		EXPECT_EQ(BPrivate::expand_exec_line(entry, {}, &commands), B_BAD_VALUE) << broken;
	}
}

TEST_F(Launching, SignatureLookupHonoursFolderOrder)
{
	ASSERT_EQ(mkdir((fRoot + "/system/applications").c_str(), 0700), 0);
	std::ofstream(fRoot + "/system/applications/shared.desktop")
		<< "[Desktop Entry]\nType=Application\nExec=system-copy\nX-Be-Signature="
		<< kLaunchedSignature << "\n";
	BPrivate::DesktopEntry entry;
	ASSERT_TRUE(BPrivate::find_desktop_entry_for_signature(kLaunchedSignature, &entry));
	EXPECT_EQ(entry.exec, "system-copy");
	// The user's entry of the same id hides the system's.
	DesktopFile("shared.desktop", std::string("Exec=user-copy\nX-Be-Signature=") + kLaunchedSignature
			+ "\n");
	ASSERT_TRUE(BPrivate::find_desktop_entry_for_signature("APPLICATION/x-vnd.roster-launched",
		&entry));
	EXPECT_EQ(entry.exec, "user-copy");
	// An entry whose TryExec program is missing declares nothing, nor does a hidden one.
	DesktopFile("shared.desktop", std::string("Exec=user-copy\nTryExec=/no/such/program\n")
			+ "X-Be-Signature=" + kLaunchedSignature + "\n");
	EXPECT_FALSE(BPrivate::find_desktop_entry_for_signature(kLaunchedSignature, &entry));
	DesktopFile("shared.desktop", std::string("Exec=user-copy\nTryExec=sh\n")
			+ "X-Be-Signature=" + kLaunchedSignature + "\n");
	EXPECT_TRUE(BPrivate::find_desktop_entry_for_signature(kLaunchedSignature, &entry));
	DesktopFile("shared.desktop", std::string("Exec=user-copy\nHidden=true\nX-Be-Signature=")
			+ kLaunchedSignature + "\n");
	EXPECT_FALSE(BPrivate::find_desktop_entry_for_signature(kLaunchedSignature, &entry));
}
