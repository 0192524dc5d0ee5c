#pragma once
#include "CZVNSerializableClass.h"
#include "ZVNTypes.h"

/** A node of the configuration tree: a serialisable object with a defaults
 *  operation. A fresh object is entirely unset; factory values come only from
 *  SetDefaults.
 *
 *  Threads: configuration objects take no locks of their own. One thread at a
 *  time uses an object: the thread that dispatches the broker the tree is
 *  reached through (the main thread of the programs). An object another
 *  thread works on is left to that thread while it runs (the audio track the
 *  offline processor's worker renders); the processing units build what
 *  their blocks need from copies, so no audio callback reads a configuration
 *  object. */
class IZVNConfiguration : public CZVNSerializableClass {
public:
    /** Stores the class's default values; settings without a default keep
     *  their value. */
    virtual void SetDefaults() = 0;

protected:
    IZVNConfiguration() = default;
    IZVNConfiguration(const IZVNConfiguration& other) = default;
    IZVNConfiguration& operator=(const IZVNConfiguration&) = default;
};

namespace zvncfg {

/** In the unset column, Clear leaves the setting as it is; in the default
 *  column, SetDefaults does. */
struct Keep {
    explicit constexpr Keep(int) { }
};
inline constexpr Keep keep{0};

/** For a sub-configuration or a collection of them: the held objects' own
 *  Clear or SetDefaults (a missing sub-configuration is made first). */
struct Own {
    explicit constexpr Own(int) { }
};
inline constexpr Own own{0};

/** In the key column: the setting is held, cleared, defaulted and copied
 *  with the others but never written or read. */
struct Unstored {
    explicit constexpr Unstored(int) { }
};
inline constexpr Unstored unstored{0};

/** Type column of a setting holding sub-configurations of class E by index
 *  (held as ZVNObjectMap), or in order (held as ZVNObjectVector). */
template <class E>
struct MapOf {
};
template <class E>
struct ListOf {
};
/** As ListOf, for a list the program makes again from what it finds (a
 *  cache): an entry that does not read is dropped, and the rest of the
 *  document is read (CZVNCacheListAttribute). */
template <class E>
struct CacheListOf {
};

/** The member type a type column stands for. */
template <class T>
struct Held {
    using type = T;
};
template <class E>
struct Held<MapOf<E>> {
    using type = ZVNObjectMap;
};
template <class E>
struct Held<ListOf<E>> {
    using type = ZVNObjectVector;
};
template <class E>
struct Held<CacheListOf<E>> {
    using type = ZVNObjectVector;
};

} // namespace zvncfg

/** One setting of a configuration class, as an entry of the class's settings
 *  list `LIST(X)`: X(Type, Name, Key, Unset, Default).
 *  - Type: the value type; `std::shared_ptr<C>` for a sub-configuration,
 *    `zvncfg::MapOf<C>` / `zvncfg::ListOf<C>` for sub-configurations by index
 *    or in order, `zvncfg::CacheListOf<C>` for a list the program makes again.
 *  - Name: `GetName()` reads (and, on a non-const object, writes in place),
 *    `SetName(value)` writes the private member `Name_`.
 *  - Key: the property-list key, or `zvncfg::unstored`.
 *  - Unset: what Clear stores (`zvncfg::keep`: Clear leaves it;
 *    `zvncfg::own`: the sub-configuration's own Clear).
 *  - Default: what SetDefaults stores, in list order, so a default may name
 *    a setting listed before it (`zvncfg::keep`: no default; `zvncfg::own`:
 *    the held objects' own SetDefaults).
 *  The list order is the order the keys are written in. */
#define ZVN_CFG_SETTING(Type, Name, Key, Unset, Default)                                                               \
public:                                                                                                                \
    const zvncfg::Held<Type>::type& Get##Name() const                                                                  \
    {                                                                                                                  \
        return Name##_;                                                                                                \
    }                                                                                                                  \
    zvncfg::Held<Type>::type& Get##Name()                                                                              \
    {                                                                                                                  \
        return Name##_;                                                                                                \
    }                                                                                                                  \
    void Set##Name(const zvncfg::Held<Type>::type& value)                                                              \
    {                                                                                                                  \
        Name##_ = value;                                                                                               \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    zvncfg::Held<Type>::type Name##_{};

/** The members every configuration class declares, but the copy constructor,
 *  and one ZVN_CFG_SETTING per entry of `LIST`; ZVN_CFG_DEFINE_OPERATIONS
 *  (ZVNConfigCopy.h) defines them from the same list:
 *  - the constructor: every setting unset, the keys declared;
 *  - operator=: copies every setting; sub-configurations are copied into new
 *    objects;
 *  - Clear, SetDefaults, DeclareAttributes: as the list says;
 *  - Create: a new object of the class (the factory of the keys holding one). */
#define ZVN_CFG_MEMBERS(Class, LIST)                                                                                   \
public:                                                                                                                \
    Class();                                                                                                           \
    Class& operator=(const Class& other);                                                                              \
    ~Class() override;                                                                                                 \
    void Clear() override;                                                                                             \
    void DeclareAttributes() override;                                                                                 \
    void SetDefaults() override;                                                                                       \
    static ZVNObjectPtr Create();                                                                                      \
    LIST(ZVN_CFG_SETTING)                                                                                              \
public:

/** ZVN_CFG_MEMBERS for a class that cannot be copy-constructed. */
#define ZVN_CFG_CLASS(Class, LIST)                                                                                     \
public:                                                                                                                \
    Class(const Class&) = delete;                                                                                      \
    ZVN_CFG_MEMBERS(Class, LIST)
