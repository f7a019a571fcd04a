#pragma once
// The key file's member tables: each record's JSON member names, in declaration order, bound
// to the fields that hold them. The reader and the writer both walk these tables, so a member
// is named once.
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "src/trustee_key_file/records.hpp"

namespace korvel::trustee_key_file {

template <class Record, class Field>
struct Member {
  std::string_view name;
  Field Record::*field;
};
template <class Record, class Field>
Member(std::string_view, Field Record::*) -> Member<Record, Field>;

// Per record: its name in errors, the fewest elements of its array form, and its members.
template <class Record>
struct Members;

template <>
struct Members<UserPrivateData> {
  using R = UserPrivateData;
  static constexpr std::string_view expecting = "struct UserPrivateData";
  static constexpr std::size_t fewest_elements = 13;  // the curve may be left out
  static constexpr auto list = std::tuple{
      Member{"orchestratorId", &R::orchestrator_id},
      Member{"uuid", &R::uuid},
      Member{"name", &R::name},
      Member{"email", &R::email},
      Member{"publicKey", &R::public_key},
      Member{"privateKey", &R::private_key},
      Member{"signature", &R::signature},
      Member{"coefficients", &R::coefficients},
      Member{"trusteeCredentials", &R::trustee_credentials},
      Member{"secretShare", &R::secret_share},
      Member{"orchestratorAuthority", &R::orchestrator_authority},
      Member{"cableToken", &R::cable_token},
      Member{"electionPublicKey", &R::election_public_key},
      Member{"curveName", &R::curve_name},
  };
};

template <>
struct Members<CoefficientPair> {
  using R = CoefficientPair;
  static constexpr std::string_view expecting = "struct CoefficientPair";
  static constexpr std::size_t fewest_elements = 3;
  static constexpr auto list =
      std::tuple{Member{"degree", &R::degree}, Member{"secret", &R::secret}, Member{"public", &R::public_}};
};

template <>
struct Members<PublicCoefficient> {
  using R = PublicCoefficient;
  static constexpr std::string_view expecting = "struct PublicCoefficient";
  static constexpr std::size_t fewest_elements = 2;
  static constexpr auto list = std::tuple{Member{"degree", &R::degree}, Member{"coefficient", &R::coefficient}};
};

template <>
struct Members<TrusteeCredential> {
  using R = TrusteeCredential;
  static constexpr std::string_view expecting = "struct TrusteeCredential";
  static constexpr std::size_t fewest_elements = 3;
  static constexpr auto list = std::tuple{Member{"uuid", &R::uuid}, Member{"publicKey", &R::public_key},
                                          Member{"coefficients", &R::coefficients}};
};

template <class Record>
inline constexpr std::size_t member_count = std::tuple_size_v<decltype(Members<Record>::list)>;

// The member names of a record, in declaration order.
template <class Record>
constexpr auto member_names() {
  return std::apply([](const auto&... m) { return std::array<std::string_view, sizeof...(m)>{m.name...}; },
                    Members<Record>::list);
}

// Calls fn(name, field) for every member of `record` (const or not), in declaration order.
template <class Record, class Fn>
void for_each_member(Record& record, Fn&& fn) {
  std::apply([&](const auto&... m) { (fn(m.name, record.*(m.field)), ...); },
             Members<std::remove_const_t<Record>>::list);
}

// Calls fn(field) for the member at `index` of `record`.
template <class Record, class Fn>
void with_member(Record& record, std::size_t index, Fn&& fn) {
  std::size_t i = 0;
  std::apply([&](const auto&... m) { ((i++ == index ? fn(record.*(m.field)) : void()), ...); },
             Members<Record>::list);
}

}  // namespace korvel::trustee_key_file
