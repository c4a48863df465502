#include <File.h>
#include <Node.h>
#include <String.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/storage/TempFolder.h"

namespace {

struct AttrCase {
	const char* name;
	type_code type;
	std::string data;
};

TEST(Attributes, RoundTripsKeepTypeAndBytes)
{
	TempFolder temp;
	std::string path = temp.Write("file", "content");
	BNode node(path.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	const AttrCase cases[] = {
		{"Kelm:version", B_INT32_TYPE, std::string("\x10\x27\0\0", 4)},
		{"empty", B_RAW_TYPE, ""},
		{"with spaces and ümlauts", B_STRING_TYPE, std::string("value\0", 6)},
		{"binary", B_RAW_TYPE, std::string("\0\xbe" "AT\x01\xff\n", 7)},
		{"large", B_RAW_TYPE, std::string(3000, 'q')},
	};
	for (const AttrCase& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(node.WriteAttr(c.name, c.type, 0, c.data.data(), c.data.size()),
			(ssize_t)c.data.size());
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo(c.name, &info), B_OK);
		EXPECT_EQ(info.type, c.type);
		EXPECT_EQ(info.size, (off_t)c.data.size());
		std::string back(c.data.size() + 8, '*');
		EXPECT_EQ(node.ReadAttr(c.name, c.type, 0, back.data(), back.size()),
			(ssize_t)c.data.size());
		EXPECT_EQ(back.substr(0, c.data.size()), c.data);
	}

	// Offsets read from and write into the middle of a value.
	char part[4] = {};
	EXPECT_EQ(node.ReadAttr("large", B_RAW_TYPE, 2998, part, 4), 2);
	EXPECT_EQ(node.WriteAttr("grow", B_RAW_TYPE, 0, "abc", 3), 3);
	EXPECT_EQ(node.WriteAttr("grow", B_RAW_TYPE, 5, "XY", 2), 2);
	std::string grown(7, '*');
	EXPECT_EQ(node.ReadAttr("grow", B_RAW_TYPE, 0, grown.data(), 7), 7);
	EXPECT_EQ(grown, std::string("abc\0\0XY", 7));

	std::set<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
	while (node.GetNextAttrName(name) == B_OK)
		names.insert(name);
	EXPECT_EQ(names, (std::set<std::string>{"Kelm:version", "empty", "with spaces and ümlauts",
						 "binary", "large", "grow"}));
	EXPECT_EQ(node.RewindAttrs(), B_OK);
	EXPECT_EQ(node.GetNextAttrName(name), B_OK);

	EXPECT_EQ(node.RenameAttr("grow", "grown"), B_OK);
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("grow", &info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.GetAttrInfo("grown", &info), B_OK);
	EXPECT_EQ(node.RemoveAttr("grown"), B_OK);
	EXPECT_EQ(node.RemoveAttr("grown"), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.ReadAttr("missing", B_RAW_TYPE, 0, part, 4), B_ENTRY_NOT_FOUND);

	BString text("a string attribute");
	EXPECT_EQ(node.WriteAttrString("note", &text), B_OK);
	BString back;
	EXPECT_EQ(node.ReadAttrString("note", &back), B_OK);
	EXPECT_STREQ(back.String(), "a string attribute");
	EXPECT_EQ(TempFolder::Read(path), "content");
}

TEST(Attributes, FileTypeIsTheDesktopsMimeTypeAttribute)
{
	TempFolder temp;
	std::string path = temp.Write("page.html", "<html>");
	int fd = open(path.c_str(), O_WRONLY);
	ASSERT_GE(fd, 0);
	// As the download writes it: the type word and its NUL.
	EXPECT_EQ(fs_write_attr(fd, "BEOS:TYPE", B_MIME_TYPE, 0, "text/html", 10), 10);
	char raw[64] = {};
	ssize_t rawSize = getxattr(path.c_str(), "user.mime_type", raw, sizeof(raw));
	EXPECT_EQ(std::string(raw, rawSize > 0 ? rawSize : 0), "text/html");

	attr_info info;
	ASSERT_EQ(fs_stat_attr(fd, "BEOS:TYPE", &info), 0);
	EXPECT_EQ(info.type, (uint32)B_MIME_STRING_TYPE);
	EXPECT_EQ(info.size, 10);
	close(fd);

	// A type set by another program reads back the same way.
	ASSERT_EQ(setxattr(path.c_str(), "user.mime_type", "text/x-csrc", 11, 0), 0);
	BNode node(path.c_str());
	char type[64] = {};
	EXPECT_EQ(node.ReadAttr("BEOS:TYPE", B_MIME_STRING_TYPE, 0, type, sizeof(type)), 12);
	EXPECT_STREQ(type, "text/x-csrc");
	// Attributes of other programs without our header read as raw bytes.
	ASSERT_EQ(setxattr(path.c_str(), "user.xdg.origin.url", "http://x", 8, 0), 0);
	ASSERT_EQ(node.GetAttrInfo("xdg.origin.url", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_RAW_TYPE);
	EXPECT_EQ(info.size, 8);
}

TEST(Attributes, FailSoftlyWithoutSupportAndOnBadInput)
{
	// /proc keeps no user attributes: a clear status, and the node itself still works.
	BNode node("/proc/self/status");
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_EQ(node.WriteAttr("x", B_RAW_TYPE, 0, "1", 1), B_NOT_SUPPORTED);
	char name[B_ATTR_NAME_LENGTH];
	status_t listed = node.GetNextAttrName(name);
	EXPECT_TRUE(listed == B_ENTRY_NOT_FOUND || listed == B_NOT_SUPPORTED) << listed;
	EXPECT_TRUE(node.IsFile());

	int fd = open("/proc/self/status", O_RDONLY);
	ASSERT_GE(fd, 0);
	errno = 0;
	EXPECT_EQ(fs_write_attr(fd, "x", B_RAW_TYPE, 0, "1", 1), -1);
	EXPECT_EQ(errno, ENOTSUP);
	close(fd);
	EXPECT_EQ(fs_read_attr(-1, "x", B_RAW_TYPE, 0, name, 1), -1);
	EXPECT_EQ(errno, EBADF);

	TempFolder temp;
	BNode file(temp.Write("f", "").c_str());
	EXPECT_EQ(file.WriteAttr("", B_RAW_TYPE, 0, "1", 1), B_BAD_VALUE);
	EXPECT_EQ(file.WriteAttr(std::string(300, 'n').c_str(), B_RAW_TYPE, 0, "1", 1),
		B_NAME_TOO_LONG);
	EXPECT_EQ(file.WriteAttr("x", B_RAW_TYPE, -1, "1", 1), B_BAD_VALUE);
	BNode unset;
	EXPECT_EQ(unset.WriteAttr("x", B_RAW_TYPE, 0, "1", 1), B_FILE_ERROR);
}

TEST(Attributes, UnreadableFileKeepsItsAttributesReachable)
{
	TempFolder temp;
	std::string path = temp.Write("secret", "s");
	Unprivileged::Adopt(temp.Path());
	Unprivileged::Adopt(path);
	Unprivileged user;
	ASSERT_EQ(chmod(path.c_str(), 0200), 0);
	BNode node(path.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_EQ(node.WriteAttr("tag", B_RAW_TYPE, 0, "t", 1), 1);
	// Reading attributes takes read permission, as reading the file does.
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("tag", &info), B_PERMISSION_DENIED);
	BFile file(path.c_str(), B_READ_ONLY);
	EXPECT_EQ(file.InitCheck(), B_PERMISSION_DENIED);
}

} // namespace
