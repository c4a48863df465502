#include "updater/UpdateTrust.h"

#include <sodium.h>

#include <errno.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "updater/UpdateScript.h"

#ifndef KELM_UPDATE_PUBLIC_KEY
#error "KELM_UPDATE_PUBLIC_KEY (64 hex digits) comes from the build"
#endif

namespace {

std::mutex sKeysLock;

std::vector<std::string>& Keys()
{
	static std::vector<std::string>* keys = [] {
		std::vector<std::string>* list = new std::vector<std::string>;
		std::string key;
		if (DecodeHex(KELM_UPDATE_PUBLIC_KEY, &key) && key.size() == kUpdateKeyBytes)
			list->push_back(key);
		return list;
	}();
	return *keys;
}

} // namespace

bool TrustUpdateKey(const std::string& publicKey)
{
	if (publicKey.size() != kUpdateKeyBytes)
		return false;
	std::lock_guard<std::mutex> lock(sKeysLock);
	Keys().push_back(publicKey);
	return true;
}

bool VerifyUpdateSignature(const std::string& signature, const std::string& text)
{
	if (signature.size() != kUpdateSignatureBytes || sodium_init() < 0)
		return false;
	std::vector<std::string> keys;
	{
		std::lock_guard<std::mutex> lock(sKeysLock);
		keys = Keys();
	}
	for (const std::string& key : keys) {
		if (crypto_sign_verify_detached((const unsigned char*)signature.data(),
		                                (const unsigned char*)text.data(), text.size(),
		                                (const unsigned char*)key.data()) == 0)
			return true;
	}
	return false;
}

std::string Sha256Hex(int fd)
{
	if (sodium_init() < 0)
		return std::string();
	crypto_hash_sha256_state state;
	crypto_hash_sha256_init(&state);
	unsigned char buffer[65536];
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			return std::string();
		if (got == 0)
			break;
		crypto_hash_sha256_update(&state, buffer, (unsigned long long)got);
	}
	unsigned char digest[crypto_hash_sha256_BYTES];
	crypto_hash_sha256_final(&state, digest);
	return EncodeHex(std::string((const char*)digest, sizeof(digest)));
}
