// The update check against a real nginx on loopback, with the alerts answered as a person
// would: the script reader's edge cases, the web page, both ways of installing, and the
// refusals of scripts and files that fail their checks. Scripts are signed with throwaway keys
// made here; only the first is trusted.
#include <gtest/gtest.h>

#include <Alert.h>
#include <Button.h>
#include <OS.h>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "kelm/EditorFixture.h"
#include "support/LocalNginx.h"
#include "updater/DoUpgrade.h"
#include "updater/UpdateScript.h"
#include "updater/UpdateTrust.h"
#include "kelm/TextFit.h"

namespace {

struct KeyPair
{
	std::string publicKey;
	std::string secretKey;
};

KeyPair MakeKeys()
{
	unsigned char pk[crypto_sign_PUBLICKEYBYTES];
	unsigned char sk[crypto_sign_SECRETKEYBYTES];
	crypto_sign_keypair(pk, sk);
	return {std::string((char*)pk, sizeof(pk)), std::string((char*)sk, sizeof(sk))};
}

std::string Signed(const std::string& script, const KeyPair& keys)
{
	unsigned char signature[crypto_sign_BYTES];
	crypto_sign_detached(signature, NULL, (const unsigned char*)script.data(), script.size(),
	                     (const unsigned char*)keys.secretKey.data());
	return "[signature]\n" + EncodeHex(std::string((char*)signature, sizeof(signature))) + "\n" +
	       script;
}

std::string Sha256(const std::string& bytes)
{
	unsigned char digest[crypto_hash_sha256_BYTES];
	crypto_hash_sha256(digest, (const unsigned char*)bytes.data(), bytes.size());
	return EncodeHex(std::string((char*)digest, sizeof(digest)));
}

// What the check showed, in order: each alert's title, text, kind and buttons.
struct Seen
{
	std::string title;
	std::string text;
	alert_type type;
	std::vector<std::string> buttons;
};

class UpdateCheckTest : public EditorTest
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_GE(sodium_init(), 0);
		sTrusted = MakeKeys();
		sStranger = MakeKeys();
		TrustUpdateKey(sTrusted.publicKey);
		if (LocalNginx::Binary().empty())
			return;
		sNginx = new LocalNginx;
		ASSERT_TRUE(sNginx->Prepare("kelm-update-check"));
		std::string error;
		ASSERT_TRUE(sNginx->Start(
		    "text/plain txt; application/x-kelm-upgrade kup; application/x-kelm-unopened kun;",
		    [](uint16) { return std::string("    default_type text/plain;\n"); }, &error))
		    << error;
	}

	static void TearDownTestSuite()
	{
		delete sNginx;
		sNginx = NULL;
	}

	void SetUp() override
	{
		if (sNginx == NULL)
			GTEST_SKIP() << "nginx is not installed (tools/install-deps installs it)";
		EditorTest::SetUp();
		fOut = Home() + "/out";
		mkdir(fOut.c_str(), 0700);
		mkdir((Home() + "/bin").c_str(), 0700);
		mkdir((Home() + "/data").c_str(), 0700);
		mkdir((Home() + "/data/applications").c_str(), 0700);
		mkdir((Home() + "/config").c_str(), 0700);
		const char* path = getenv("PATH");
		fPath = path != NULL ? path : "/usr/bin:/bin";
		setenv("PATH", (Home() + "/bin:" + fPath).c_str(), 1);
		const char* desktop = getenv("XDG_CURRENT_DESKTOP");
		fHadDesktop = desktop != NULL;
		fDesktop = fHadDesktop ? desktop : "";
		unsetenv("XDG_CURRENT_DESKTOP");
		// Anything the browser would be given lands here instead.
		Script(Home() + "/bin/xdg-open", "printf '%s\\n' \"$@\" > '" + fOut + "/browser'");
	}

	void TearDown() override
	{
		if (fCheck.joinable())
			fCheck.join();
		if (sNginx == NULL)
			return;
		setenv("PATH", fPath.c_str(), 1);
		if (fHadDesktop)
			setenv("XDG_CURRENT_DESKTOP", fDesktop.c_str(), 1);
		for (const char* stem : {"/tmp/upgradeinfo", "/tmp/upgradefile", "/tmp/upgradescript"})
			unlink((stem + fThread).c_str());
		EditorTest::TearDown();
	}

	static std::string Url(const std::string& name)
	{
		return "http://127.0.0.1:" + std::to_string(sNginx->Port()) + "/" + name;
	}

	static void Serve(const std::string& name, const std::string& bytes)
	{
		std::string path = sNginx->Folder() + "/www/" + name;
		std::string folder = path.substr(0, path.rfind('/'));
		system(("mkdir -p '" + folder + "'").c_str());
		Write(path, bytes);
	}

	void Script(const std::string& path, const std::string& body)
	{
		Write(path, "#!/bin/sh\n" + body + "\n");
		chmod(path.c_str(), 0755);
	}

	// Starts DoUpgrade on a thread of its own, as the application's thread would run it, and
	// learns that thread's id first, which names the working files.
	void StartCheck(const std::string& url)
	{
		fSeen.clear();
		fDone = false;
		fGo = false;
		fThread.clear();
		fCheck = std::thread([this, url] {
			{
				std::unique_lock<std::mutex> guard(fLock);
				fThread = std::to_string((long)syscall(SYS_gettid));
				fKnown.notify_all();
				fKnown.wait(guard, [this] { return fGo; });
			}
			DoUpgrade("1000", url.c_str());
			fDone = true;
		});
		std::unique_lock<std::mutex> guard(fLock);
		fKnown.wait(guard, [this] { return !fThread.empty(); });
		fBeforeGo();
		fGo = true;
		fKnown.notify_all();
	}

	// Waits for the next alert, notes it and presses the button of that text; "" when the
	// check ended without one.
	std::string Answer(const std::string& button)
	{
		BAlert* alert = NULL;
		bool ended = false;
		bool seen = WaitFor(
		    [&] {
			    ended = fDone;
			    alert = FindAlert("Update");
			    if (alert == NULL)
				    alert = FindAlert("Upgrade available");
			    return alert != NULL || ended;
		    },
		    3000);
		if (!seen || alert == NULL)
			return "";
		BPrivate::wait_for_idle(alert);
		Seen entry;
		EXPECT_TRUE(alert->Lock());
		entry.title = alert->Title();
		entry.text = alert->Text();
		entry.type = alert->Type();
		int32 index = -1;
		for (int32 i = 0; i < 3 && alert->ButtonAt(i) != NULL; i++) {
			entry.buttons.push_back(alert->ButtonAt(i)->Label());
			if (entry.buttons.back() == button)
				index = i;
		}
		EXPECT_EQ(cut_texts(alert), std::vector<std::string>{});
		alert->Unlock();
		fSeen.push_back(entry);
		if (!fPng.empty()) {
			BPrivate::save_window_png(alert, fPng.c_str());
			fPng.clear();
		}
		EXPECT_GE(index, 0) << "no button " << button << " in " << entry.title;
		if (index < 0)
			index = 0;
		BMessenger messenger(alert);
		Press(alert, index);
		WaitFor([&] { return !messenger.IsValid(); }, 3000);
		return entry.title;
	}

	// Waits for the check to end.
	void Finish()
	{
		ASSERT_TRUE(WaitFor([&] { return fDone.load(); }, 6000)) << "the check did not end";
		fCheck.join();
	}

	std::string Working(const char* stem) const { return stem + fThread; }

	// Pictures of the alerts, kept with the build for people to look at.
	static std::string Picture(const char* name)
	{
		std::string folder = std::string(KELM_BUILD_DIR) + "/tests/kelm_updater_pictures";
		mkdir(folder.c_str(), 0755);
		return folder + "/" + name;
	}

	// Names in /tmp of working files of this check, of any kind.
	std::vector<std::string> WorkingLeft() const
	{
		std::vector<std::string> left;
		for (const char* stem : {"/tmp/upgradeinfo", "/tmp/upgradefile", "/tmp/upgradescript"}) {
			struct stat st;
			if (lstat((stem + fThread).c_str(), &st) == 0)
				left.push_back(stem + fThread);
		}
		return left;
	}

	static KeyPair sTrusted;
	static KeyPair sStranger;
	static LocalNginx* sNginx;

	std::string fOut;
	std::string fThread;
	std::vector<Seen> fSeen;
	std::function<void()> fBeforeGo = [] {};
	std::string fPng;

private:
	std::thread fCheck;
	std::atomic<bool> fDone{false};
	bool fGo = false;
	std::mutex fLock;
	std::condition_variable fKnown;
	std::string fPath;
	bool fHadDesktop = false;
	std::string fDesktop;
};

KeyPair UpdateCheckTest::sTrusted;
KeyPair UpdateCheckTest::sStranger;
LocalNginx* UpdateCheckTest::sNginx = NULL;

const std::vector<std::string> kThreeButtons = {"Cancel", "More info…", "Upgrade!"};
const std::vector<std::string> kTwoButtons = {"Cancel", "Upgrade!"};

std::string Offer(const std::string& version)
{
	return "Update information\n\n[version]\n" + version +
	       "\n\n[message]\nVersion 1001 corrects the find window.\n\n[webpage]\n"
	       "http://127.0.0.1/notes.html";
}

} // namespace

TEST_F(UpdateCheckTest, ScriptsAreReadAsWrittenAndVersionsComparedByCharacters)
{
	const std::string kOffer = "Version 1001 corrects the find window.";
	const std::string kNone = "No update is currently available.";
	struct
	{
		const char* name;
		std::string script;
		std::string title;
		std::string text;
		std::vector<std::string> buttons;
	} cases[] = {
	    {"1001", Offer("1001"), "Upgrade available", kOffer, kThreeButtons},
	    {"999", Offer("999"), "Upgrade available", kOffer, kThreeButtons},
	    {"2", Offer("2"), "Upgrade available", kOffer, kThreeButtons},
	    {"equal", Offer("1000"), "Update", kNone, {"OK"}},
	    {"missing",
	     "Update information\n\n[message]\nNew!\n\n[webpage]\nhttp://h/",
	     "Update",
	     kNone,
	     {"OK"}},
	    {"begins with the marker", "[version]\n1001\n\n[message]\nNew!\n", "Update", kNone, {"OK"}},
	    {"preamble only",
	     "Update information\nfor Kelm\n\n",
	     "Update",
	     "Update script was empty!",
	     {"OK"}},
	    {"no empty line", "[version]\n1001\n[message]\nOne line", "Upgrade available", "One line",
	     kTwoButtons},
	    {"CR LF",
	     "Update information\r\n\r\n[version]\r\n1001\r\n\r\n[message]\r\nTwo\r\nlines\r\n"
	     "\r\n[webpage]\r\nhttp://127.0.0.1/notes.html",
	     "Upgrade available", "Two\nlines", kThreeButtons},
	    {"version last with a line break",
	     "Update information\n\n[message]\nSame number, one more line break\n\n[version]\n1000\n",
	     "Upgrade available", "Same number, one more line break", kTwoButtons},
	    {"marker before an empty line",
	     "Update information\n\n[version]\n1001\n\n[message]\n\nRuns on\n\n[file]\nhttp://h/f",
	     "Upgrade available", "\nRuns on", kTwoButtons},
	    {"marker before an empty line runs through blocks",
	     "Update information\n\n[version]\n1001\n\n[message]\n\n[file]\nhttp://h/f\n\n[x]\n",
	     "Upgrade available", "\n[file]\nhttp://h/f", kTwoButtons},
	    {"webpage empty at the end",
	     "Update information\n\n[version]\n1001\n\n[message]\nM\n\n[webpage]\n",
	     "Upgrade available", "M", kTwoButtons},
	    {"webpage missing", "Update information\n\n[version]\n1001\n\n[message]\nM",
	     "Upgrade available", "M", kTwoButtons},
	    {"webpage not a web address",
	     "Update information\n\n[version]\n1001\n\n[message]\nM\n\n[webpage]\nfile:///etc/passwd",
	     "Upgrade available", "M", kTwoButtons},
	    {"webpage https",
	     "Update information\n\n[version]\n1001\n\n[message]\nM\n\n[webpage]\nHTTPS://h/",
	     "Upgrade available", "M", kThreeButtons},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::string name = "table/" + std::to_string(index++);
		Serve(name, Signed(c.script, sTrusted));
		StartCheck(Url(name));
		EXPECT_EQ(Answer(c.buttons[0]), c.title);
		Finish();
		ASSERT_EQ(fSeen.size(), 1u);
		EXPECT_EQ(fSeen[0].text, c.text);
		EXPECT_EQ(fSeen[0].buttons, c.buttons);
		EXPECT_EQ(fSeen[0].type, B_INFO_ALERT);
		// Cancel ends the check without a message, and the script is gone.
		EXPECT_TRUE(WorkingLeft().empty());
	}
	EXPECT_FALSE(Exists(fOut + "/browser"));
}

TEST_F(UpdateCheckTest, FailedOrEmptyDownloadsSayWhy)
{
	Serve("empty", "");
	struct
	{
		std::string url;
		std::string text;
	} cases[] = {
	    {Url("no-such-script"), "Couldn't retrieve update script"},
	    {"http://127.0.0.1:1/updaterdemo", "Couldn't retrieve update script"},
	    {Url("empty"), "Update script was empty!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.url);
		StartCheck(c.url);
		EXPECT_EQ(Answer("OK"), "Update");
		Finish();
		ASSERT_EQ(fSeen.size(), 1u);
		EXPECT_EQ(fSeen[0].text, c.text);
		EXPECT_EQ(fSeen[0].buttons, std::vector<std::string>{"OK"});
	}
}

TEST_F(UpdateCheckTest, MoreInfoOpensOnlyTheWebPage)
{
	Serve("info", Signed(Offer("1001"), sTrusted));
	StartCheck(Url("info"));
	EXPECT_EQ(Answer("More info…"), "Upgrade available");
	Finish();
	EXPECT_EQ(fSeen.size(), 1u);
	WaitFor([&] { return Exists(fOut + "/browser"); }, 1000);
	EXPECT_EQ(Read(fOut + "/browser"), "http://127.0.0.1/notes.html\n");
	EXPECT_TRUE(WorkingLeft().empty());
}

TEST_F(UpdateCheckTest, InstallScriptGetsTheProgramsFolderAndTheDownloadedFile)
{
	// A tar file holding two files, served as the upgrade.
	std::string source = Home() + "/package";
	mkdir(source.c_str(), 0700);
	Write(source + "/Kelm.new", "new program\n");
	Write(source + "/README", "read me\n");
	ASSERT_EQ(system(("tar -cf '" + Home() + "/upgrade.tar' -C '" + source + "' .").c_str()), 0);
	std::string tar = Read(Home() + "/upgrade.tar");
	Serve("install/upgrade.tar", tar);
	std::string target = Home() + "/installed";
	mkdir(target.c_str(), 0700);

	std::string install = "#!/bin/sh\n"
	                      "printf '%s\\n' \"$#\" \"$1\" \"$2\" > '" +
	                      fOut + "/args'\nls -l \"$0\" >> '" + fOut +
	                      "/args'\ntar -xf \"$2\" -C '" + target + "'\nrm -f \"$2\"";
	Serve("install/updaterdemo",
	      Signed("Update information\n\n[version]\n1001\n\n[message]\nInstall me\n\n[file]\n" +
	                 Url("install/upgrade.tar") + "\n\n[sha256]\n" + Sha256(tar) +
	                 "\n\n[execute]\n" + install,
	             sTrusted));
	fPng = Picture("upgrade_available_two_buttons.png");
	StartCheck(Url("install/updaterdemo"));
	EXPECT_EQ(Answer("Upgrade!"), "Upgrade available");
	Finish();
	EXPECT_EQ(fSeen.size(), 1u) << (fSeen.size() > 1 ? fSeen[1].text : "");

	EXPECT_EQ(Read(target + "/Kelm.new"), "new program\n");
	EXPECT_EQ(Read(target + "/README"), "read me\n");
	std::vector<std::string> args = Lines(Read(fOut + "/args"));
	ASSERT_GE(args.size(), 4u);
	EXPECT_EQ(args[0], "2");
	std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
	EXPECT_EQ(args[1], self);
	EXPECT_EQ(args[2], Working("/tmp/upgradefile"));
	// The script ran as written, read and execute for its owner only.
	EXPECT_EQ(args[3].substr(0, 10), "-r-x------");
	EXPECT_TRUE(WorkingLeft().empty());
}

TEST_F(UpdateCheckTest, UpgradeWithoutScriptIsOpenedByItsTypeAndRemovedAfterwards)
{
	std::string package = "a package for the viewer\n";
	Serve("open/package.kup", package);
	Serve("open/updaterdemo",
	      Signed("Update information\n\n[version]\n1001\n\n[message]\nOpen me\n\n[webpage]\n"
	             "http://127.0.0.1/notes.html\n\n[file]\n" +
	                 Url("open/package.kup") + "\n\n[sha256]\n" + Sha256(package) + "\n",
	             sTrusted));
	// The desktop's program for the type: notes what it was given, then waits for the test.
	Script(Home() + "/bin/kelm-upgrade-viewer",
	       "cat \"$1\" > '" + fOut + "/viewed.tmp'; printf '%s\\n' \"$1\" >> '" + fOut +
	           "/viewed.tmp'; mv '" + fOut + "/viewed.tmp' '" + fOut + "/viewed'\n" +
	           "while [ ! -e '" + fOut + "/release' ]; do sleep 0.05; done");
	Write(Home() + "/data/applications/kelm-upgrade-viewer.desktop",
	      "[Desktop Entry]\nType=Application\nName=Viewer\nExec=kelm-upgrade-viewer %f\n");
	Write(Home() + "/config/mimeapps.list",
	      "[Default Applications]\napplication/x-kelm-upgrade=kelm-upgrade-viewer.desktop\n");

	fPng = Picture("upgrade_available_three_buttons.png");
	StartCheck(Url("open/updaterdemo"));
	EXPECT_EQ(Answer("Upgrade!"), "Upgrade available");
	EXPECT_EQ(fSeen[0].buttons, kThreeButtons);
	ASSERT_TRUE(WaitFor([&] { return Exists(fOut + "/viewed"); }, 3000))
	    << "the downloaded file was not opened by its type";
	EXPECT_EQ(Read(fOut + "/viewed"), package + Working("/tmp/upgradefile") + "\n");
	// While the program it was opened with runs, the file stays.
	snooze(600000);
	EXPECT_TRUE(Exists(Working("/tmp/upgradefile")));
	Write(fOut + "/release", "");
	Finish();
	EXPECT_EQ(fSeen.size(), 1u) << (fSeen.size() > 1 ? fSeen[1].text : "");
	EXPECT_TRUE(WorkingLeft().empty());
}

TEST_F(UpdateCheckTest, FailedUpgradesSayWhyAndKeepOnlyAFileThatCouldNotBeOpened)
{
	// Served with a type that no program on the system or in the test's home opens.
	std::string package = "nobody opens this\n";
	Serve("fail/package.kun", package);
	struct
	{
		const char* name;
		std::string file;
		std::string text;
		bool kept;
	} cases[] = {
	    {"not found", Url("fail/missing.kup"), "Couldn't download upgrade file!", false},
	    {"no program for its type", Url("fail/package.kun"),
	     "Couldn't launch downloaded file!\n(Downloaded file is in /tmp)", true},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::string name = "fail/" + std::to_string(index++);
		Serve(name, Signed("Update information\n\n[version]\n1001\n\n[message]\nM\n\n[file]\n" +
		                       c.file + "\n\n[sha256]\n" + Sha256(package) + "\n",
		                   sTrusted));
		StartCheck(Url(name));
		EXPECT_EQ(Answer("Upgrade!"), "Upgrade available");
		EXPECT_EQ(Answer("OK"), "Update");
		Finish();
		ASSERT_EQ(fSeen.size(), 2u);
		EXPECT_EQ(fSeen[1].text, c.text);
		EXPECT_EQ(fSeen[1].type, B_INFO_ALERT);
		// Only the file that could not be opened stays, whole, for its owner's eyes only.
		std::vector<std::string> left = WorkingLeft();
		if (!c.kept) {
			EXPECT_TRUE(left.empty());
			continue;
		}
		ASSERT_EQ(left, std::vector<std::string>{Working("/tmp/upgradefile")});
		struct stat st;
		ASSERT_EQ(lstat(left[0].c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 0777, 0600u);
		EXPECT_EQ(Read(left[0]), package);
		unlink(left[0].c_str());
	}
}

TEST_F(UpdateCheckTest, RefusedScriptsAndFilesRunNothingAndKeepNothingExecutable)
{
	std::string tar = "the upgrade's bytes";
	Serve("refuse/upgrade.tar", tar);
	std::string ran = fOut + "/ran";
	auto script = [&](const std::string& hash) {
		return "Update information\n\n[version]\n1001\n\n[message]\nM\n\n[file]\n" +
		       Url("refuse/upgrade.tar") + "\n\n[sha256]\n" + hash +
		       "\n\n[execute]\n#!/bin/sh\ntouch '" + ran + "'\n";
	};
	std::string good = script(Sha256(tar));
	std::string noChecksum = script("");
	noChecksum.replace(noChecksum.find("[sha256]"), 8, "[other]");
	std::string tampered = Signed(good, sTrusted);
	tampered.replace(tampered.find("[message]\nM"), 11, "[message]\nN");
	std::string target = Home() + "/victim";
	const std::string kUnsigned = "Update script is not signed!\n(Nothing was installed)";
	const std::string kBad = "Update script has a bad signature!\n(Nothing was installed)";
	const std::string kMismatch =
	    "Downloaded file does not match the update script!\n(Nothing was installed)";
	struct
	{
		const char* name;
		std::string served;
		// The working file at which a link to the victim is planted first, if any.
		const char* planted;
		bool upgrade; // the upgrade is offered and taken
		std::string text;
		alert_type type;
	} cases[] = {
	    {"unsigned", good, NULL, false, kUnsigned, B_WARNING_ALERT},
	    {"signature line only", "[signature]\n" + good, NULL, false, kBad, B_WARNING_ALERT},
	    {"changed after signing", tampered, NULL, false, kBad, B_WARNING_ALERT},
	    {"signed with another key", Signed(good, sStranger), NULL, false, kBad, B_WARNING_ALERT},
	    {"file differs", Signed(script(Sha256(tar + "x")), sTrusted), NULL, true, kMismatch,
	     B_WARNING_ALERT},
	    {"no checksum", Signed(noChecksum, sTrusted), NULL, true,
	     "Update script has no checksum for the upgrade file!\n(Nothing was installed)",
	     B_WARNING_ALERT},
	    {"link at the script's name", Signed(good, sTrusted), "/tmp/upgradeinfo", false,
	     "Couldn't retrieve update script", B_INFO_ALERT},
	    {"link at the upgrade's name", Signed(good, sTrusted), "/tmp/upgradefile", true,
	     "Couldn't download upgrade file!", B_INFO_ALERT},
	    {"link at the install script's name", Signed(good, sTrusted), "/tmp/upgradescript", true,
	     "Couldn't execute upgrade script!\n(Downloaded file is in /tmp)", B_INFO_ALERT},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::string name = "refuse/" + std::to_string(index++);
		Serve(name, c.served);
		Write(target, "precious\n");
		chmod(target.c_str(), 0600);
		std::string link;
		fBeforeGo = [&] {
			if (c.planted != NULL) {
				link = Working(c.planted);
				ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
			}
		};
		StartCheck(Url(name));
		if (c.upgrade) {
			EXPECT_EQ(Answer("Upgrade!"), "Upgrade available");
		}
		if (std::string(c.name) == "file differs")
			fPng = Picture("update_refused.png");
		EXPECT_EQ(Answer("OK"), "Update");
		Finish();
		ASSERT_EQ(fSeen.size(), c.upgrade ? 2u : 1u);
		EXPECT_EQ(fSeen.back().text, c.text);
		EXPECT_EQ(fSeen.back().type, c.type);
		EXPECT_EQ(fSeen.back().buttons, std::vector<std::string>{"OK"});

		EXPECT_FALSE(Exists(ran)) << "the install script ran";
		EXPECT_EQ(Read(target), "precious\n");
		struct stat st;
		ASSERT_EQ(stat(target.c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 0777, 0600u);
		// The planted link is left as it was, neither followed nor removed.
		if (!link.empty()) {
			EXPECT_EQ(lstat(link.c_str(), &st), 0);
			EXPECT_TRUE(S_ISLNK(st.st_mode));
			unlink(link.c_str());
		}
		// Whatever stays behind (the downloaded file, when the install script could not be
		// written) can be read by its owner only and run by nobody.
		for (const std::string& left : WorkingLeft()) {
			ASSERT_EQ(lstat(left.c_str(), &st), 0) << left;
			EXPECT_EQ(st.st_mode & 0777, 0600u) << left;
			EXPECT_EQ(left, Working("/tmp/upgradefile"));
			EXPECT_EQ(Read(left), tar);
			unlink(left.c_str());
		}
	}
	fBeforeGo = [] {};
}
