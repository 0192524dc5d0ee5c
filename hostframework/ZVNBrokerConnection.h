#pragma once
#include "CZVNHostController.h"
#include "IZVNConnection.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>

/** What the connections of both sides do alike: each holds its side's broker
 *  and main module and answers to its name; what the other side's broker
 *  sends reaches the own broker at once on the thread that constructed the
 *  connection and waits in the broker's message queue from any other thread.
 *  Before the broker exists a connection drops what it is sent.
 *
 *  `MainModule` is the class of the side's main module, whose configuration
 *  is the root of key-address resolution. A derived connection creates the
 *  broker and the main module (in its constructor or in Start) and says what
 *  starting, releasing and the default program mean on its side.
 *
 *  Threads: as IZVNConnection; construction and destruction on the main
 *  thread. */
template <class MainModule>
class ZVNBrokerConnection : public IZVNConnection {
public:
    ZVNBrokerConnection(const ZVNBrokerConnection&) = delete;
    ZVNBrokerConnection& operator=(const ZVNBrokerConnection&) = delete;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override
    {
        return AnswerQuery(iid, IID_IZVNConnection, out);
    }
    /** "Engine Connection" or "GUI Connection". */
    std::string GetName() const override { return name_; }
    void Send(const std::shared_ptr<IZVNMessage>& message) override
    {
        if (!controller_)
            return;
        if (std::this_thread::get_id() == ownerThread_)
            controller_->Dispatch(message);
        else
            controller_->QueueMessage(message);
    }
    void DeliverParameter(const ZVNParameterMessage& record) override
    {
        if (controller_)
            controller_->DeliverParameter(record);
    }
    void AttachPeer(IZVNConnection* peer) override
    {
        if (controller_)
            controller_->AddPeer(peer);
    }
    std::shared_ptr<CZVNHostController> GetController() const override { return controller_; }
    /** The main module's configuration; empty without a main module. */
    std::shared_ptr<IZVNConfiguration> GetConfiguration() const override
    {
        return mainModule_ ? mainModule_->GetConfiguration() : nullptr;
    }

protected:
    /** The constructing thread becomes the owner thread. */
    explicit ZVNBrokerConnection(std::string name)
        : name_(std::move(name)), ownerThread_(std::this_thread::get_id()) { }
    /** Releases the main module, then detaches from the broker, which the
     *  modules may still hold. */
    ~ZVNBrokerConnection() override
    {
        mainModule_.reset();
        if (controller_)
            controller_->SetOwner(nullptr);
    }

    std::shared_ptr<CZVNHostController> controller_;
    std::shared_ptr<MainModule> mainModule_;

private:
    std::string name_;
    std::thread::id ownerThread_;
};
