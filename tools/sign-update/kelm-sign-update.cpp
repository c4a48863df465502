// kelm-sign-update: the key pair and the signatures of Kelm's update scripts.
//
//   kelm-sign-update keygen SECRET PUBLIC   a new key pair: SECRET (mode 0600, never shared,
//                                           refused inside a git work tree) and PUBLIC (64 hex
//                                           digits, the value of the build option
//                                           KELM_UPDATE_PUBLIC_KEY)
//   kelm-sign-update sha256 FILE            the line for an update script's [sha256] block
//   kelm-sign-update sign SECRET SCRIPT     the script, signed, on standard output
//
// A signed script is the marker line "[signature]", one line of 128 hex digits and then the
// script's bytes unchanged; the signature covers all of those bytes.
#include <sodium.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "updater/UpdateScript.h"

namespace {

int Usage()
{
	fprintf(stderr, "usage: kelm-sign-update keygen SECRET PUBLIC\n"
	                "       kelm-sign-update sha256 FILE\n"
	                "       kelm-sign-update sign SECRET SCRIPT\n");
	return 2;
}

int Fail(const std::string& what)
{
	fprintf(stderr, "kelm-sign-update: %s\n", what.c_str());
	return 1;
}

bool ReadFile(const char* path, std::string* bytes, struct stat* st)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool ok = fstat(fd, st) == 0 && S_ISREG(st->st_mode);
	char buffer[65536];
	ssize_t got;
	while (ok && (got = read(fd, buffer, sizeof(buffer))) != 0) {
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			ok = false;
		else
			bytes->append(buffer, got);
	}
	close(fd);
	return ok;
}

// The work tree of a git repository that holds path (the folder above it that has a ".git"),
// or empty. A secret key there is one "git add ." away from being published.
std::string RepositoryHolding(const char* path)
{
	std::string folder = path;
	size_t slash = folder.rfind('/');
	folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
	char resolved[PATH_MAX];
	if (realpath(folder.c_str(), resolved) == NULL)
		return std::string();
	for (std::string at = resolved;;) {
		struct stat st;
		if (lstat((at + (at == "/" ? "" : "/") + ".git").c_str(), &st) == 0)
			return at;
		if (at == "/")
			return std::string();
		size_t up = at.rfind('/');
		at = up == 0 ? "/" : at.substr(0, up);
	}
}

bool OutsideRepositories(const char* secretPath)
{
	std::string repository = RepositoryHolding(secretPath);
	if (repository.empty())
		return true;
	fprintf(stderr,
	        "kelm-sign-update: %s lies in the git work tree %s; keep secret keys outside every "
	        "repository\n",
	        secretPath, repository.c_str());
	return false;
}

// Writes a new file only: an existing key is never overwritten.
bool WriteNewFile(const char* path, const std::string& bytes, mode_t mode)
{
	int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
	if (fd < 0)
		return false;
	bool ok = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
	ok = close(fd) == 0 && ok;
	if (!ok)
		unlink(path);
	return ok;
}

int KeyGen(const char* secretPath, const char* publicPath)
{
	if (!OutsideRepositories(secretPath))
		return 1;
	unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
	unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
	crypto_sign_keypair(publicKey, secretKey);
	std::string secret = EncodeHex(std::string((char*)secretKey, sizeof(secretKey))) + "\n";
	sodium_memzero(secretKey, sizeof(secretKey));
	bool ok = WriteNewFile(secretPath, secret, 0600);
	sodium_memzero(&secret[0], secret.size());
	if (!ok)
		return Fail(std::string("cannot create ") + secretPath + ": " + strerror(errno));
	std::string publicHex = EncodeHex(std::string((char*)publicKey, sizeof(publicKey))) + "\n";
	if (!WriteNewFile(publicPath, publicHex, 0644)) {
		int error = errno;
		// A secret key whose public half is lost signs nothing anyone trusts.
		unlink(secretPath);
		return Fail(std::string("cannot create ") + publicPath + ": " + strerror(error));
	}
	return 0;
}

int Sha256(const char* path)
{
	std::string bytes;
	struct stat st;
	if (!ReadFile(path, &bytes, &st))
		return Fail(std::string("cannot read ") + path);
	unsigned char digest[crypto_hash_sha256_BYTES];
	crypto_hash_sha256(digest, (const unsigned char*)bytes.data(), bytes.size());
	printf("%s\n", EncodeHex(std::string((char*)digest, sizeof(digest))).c_str());
	return 0;
}

int Sign(const char* secretPath, const char* scriptPath)
{
	if (!OutsideRepositories(secretPath))
		return 1;
	std::string text;
	struct stat st;
	if (!ReadFile(secretPath, &text, &st))
		return Fail(std::string("cannot read ") + secretPath);
	// A secret key others can read is no longer secret.
	if ((st.st_mode & 077) != 0 || st.st_uid != geteuid())
		return Fail(std::string(secretPath) + " must be yours and readable by you alone");
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();
	std::string secret;
	bool decoded = DecodeHex(text, &secret);
	sodium_memzero(&text[0], text.size());
	if (!decoded || secret.size() != crypto_sign_SECRETKEYBYTES)
		return Fail(std::string(secretPath) + " holds no secret key");

	std::string script;
	if (!ReadFile(scriptPath, &script, &st))
		return Fail(std::string("cannot read ") + scriptPath);
	unsigned char signature[crypto_sign_BYTES];
	crypto_sign_detached(signature, NULL, (const unsigned char*)script.data(), script.size(),
	                     (const unsigned char*)secret.data());
	sodium_memzero(&secret[0], secret.size());
	// The block's lines end the way the script's first line does.
	size_t lf = script.find('\n');
	const char* end = lf != std::string::npos && lf > 0 && script[lf - 1] == '\r' ? "\r\n" : "\n";
	std::string out = std::string("[signature]") + end +
	                  EncodeHex(std::string((char*)signature, sizeof(signature))) + end + script;
	if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0)
		return Fail("cannot write the signed script");
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (sodium_init() < 0)
		return Fail("libsodium cannot start");
	if (argc == 4 && strcmp(argv[1], "keygen") == 0)
		return KeyGen(argv[2], argv[3]);
	if (argc == 3 && strcmp(argv[1], "sha256") == 0)
		return Sha256(argv[2]);
	if (argc == 4 && strcmp(argv[1], "sign") == 0)
		return Sign(argv[2], argv[3]);
	return Usage();
}
