// The library's one entry point and its object factory.
#include "TcpNetworkServer.h"

#include "platform/network/NetworkLibrary.h"

#include <new>

namespace {

class NetworkFactory final : public kg::network::INetworkFactory {
public:
    int32_t CreateInstance(const kg::network::NetworkId& classId, const kg::network::NetworkId& interfaceId,
                           std::shared_ptr<kg::network::INetworkServer>* out) override
    {
        if (out == nullptr || !kg::network::SameId(classId, kg::network::kServerClassId) ||
            !kg::network::SameId(interfaceId, kg::network::kServerInterfaceId))
            return 1;
        try {
            *out = std::make_shared<kg::network::TcpNetworkServer>();
            return 0;
        } catch (...) {
            return 2;
        }
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) kg::network::INetworkFactory* GetObjectFactory()
{
    static NetworkFactory factory;
    return &factory;
}
