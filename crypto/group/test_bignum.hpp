#pragma once
// OpenSSL BIGNUMs owned by the tests that check our arithmetic against them.
#include <openssl/bn.h>

#include <memory>

namespace korvel::crypto {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct BnCtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;

}  // namespace korvel::crypto
