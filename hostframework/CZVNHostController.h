#pragma once
#include "IZVNController.h"
#include "ZVNParameterRing.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** The message broker through which the modules of one side talk: "Engine
 *  Controller" or "GUI Controller". It knows its owner connection, the
 *  connections of the other side (peers) and the registrations of its own
 *  modules.
 *
 *  Routing (SendMessage): a message goes first to every peer connection whose
 *  name differs from its Connection ID (with a target list, only to the
 *  listed ones), then to the network listener unless it is local. With a
 *  target list it is dispatched on this side only when the list names this
 *  side's own connection; without one, only events and local messages are.
 *  An event "FxModuleEvent"/"FxConfigMessageSent" is never dispatched here.
 *  Dispatching happens at once on the owner thread; from any other thread
 *  the message waits in the message queue for the next ProcessQueues.
 *
 *  Parameter records go into a lock-free ring of fixed slots (on this broker
 *  and on every peer's): posting one takes no lock and allocates nothing,
 *  so the audio thread can post levels every block. Only when a ring is full
 *  or a record's texts do not fit a slot does the record take the locked
 *  queue instead (which allocates). Records drain in posting order.
 *  Levels (PostLevel: meter values, where only the newest counts) never take
 *  the queue for want of room: beside a full ring the newest level of each
 *  key waits in the ring's level table, and what is replaced or finds no
 *  room is dropped and counted (GetDroppedLevelCount), so posting them stays
 *  lock-free and allocation-free however long the other side does not
 *  drain.
 *
 *  Threads: any thread may send, post and queue. Dispatching (Dispatch,
 *  DeliverParameter, ProcessQueues, GetParameter) and the registration list
 *  are serialised by one re-entrant lock, so modules are never called by two
 *  threads at once and (un)registering on the main thread while another
 *  thread drains the queues is safe. ProcessQueues never waits for that lock
 *  (it skips the round when another thread dispatches) and returns at once,
 *  without locking or allocating, when both queues are empty: it may run at
 *  the start of every audio block. Peers, the owner and the network listener
 *  are set up on the main thread before other threads send. */
class CZVNHostController : public IZVNController {
public:
    /** `owner` (may be null) must outlive the broker or detach with
     *  SetOwner(nullptr); the constructing thread becomes the owner thread. */
    CZVNHostController(IZVNConnection* owner, std::string name);
    CZVNHostController(const CZVNHostController&) = delete;
    CZVNHostController& operator=(const CZVNHostController&) = delete;
    ~CZVNHostController() override;

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;

    void SendMessage(const std::shared_ptr<IZVNMessage>& message,
                     const std::vector<std::string>& targets = {}) override;
    void PostParameter(const ZVNParameterMessage& record) override;
    /** The same without building a record: lock-free and allocation-free
     *  while the rings have room. Any thread. */
    void PostParameter(const std::string& moduleName, const std::string& moduleId, const std::string& connectionName,
                       int32_t index, double value);
    /** PostParameter for a level, where only the newest value of a record
     *  key counts: lock-free and allocation-free even when a ring is full
     *  (texts that fit a slot provided). Any thread. */
    void PostLevel(const std::string& moduleName, const std::string& moduleId, const std::string& connectionName,
                   int32_t index, double value);
    /** Appends a level to this broker's ring, else its level table, else
     *  drops it. Any thread. */
    void QueueLevel(const std::string& moduleName, const std::string& moduleId, const std::string& connectionName,
                    int32_t index, double value);
    /** Levels this broker dropped: replaced by a newer one of their key
     *  before the drain, or finding no room. Any thread. */
    uint64_t GetDroppedLevelCount() const { return parameterRing_.DroppedLevels(); }
    /** Appends a record to this broker's ring, else to its locked queue. Any thread. */
    void QueueParameter(const std::string& moduleName, const std::string& moduleId, const std::string& connectionName,
                        int32_t index, double value);
    int32_t Start() override;
    int32_t Register(const TokenPtr& token) override;
    void Unregister(const IZVNModule* module) override;
    void Unregister(const TokenPtr& token) override;
    IZVNModule* FindModule(const std::string& name) const override;
    TokenPtr FindRegistration(const std::string& name) const override;
    int32_t GetParameter(const std::string& name, int32_t index, double& value) override;
    void AddPeer(IZVNConnection* peer) override;
    void AddObject(const std::shared_ptr<IZVNUnknown>& object) override;
    void SetNetworkListener(const std::shared_ptr<IZVNNetworkListener>& listener) override;
    void RemovePeer(const IZVNConnection* peer) override;
    /** Walks the registrations in order, skipping the sender; delivers to the
     *  first module named by the Address, or to every module for
     *  "Broadcast". A configuration message that no module takes is applied
     *  to the subtree its Address names in the owner's configuration; when
     *  that succeeds, a "ModuleUpdate" event follows unless the Command is
     *  4096. Text that does not read changes nothing and announces nothing. */
    void Dispatch(const std::shared_ptr<IZVNMessage>& message) override;
    /** Calls SetParameter of the first module whose name is the record's
     *  module name and whose identifier is not the record's. */
    void DeliverParameter(const ZVNParameterMessage& record) override;
    /** Dispatches every queued message once, in arrival order, then delivers
     *  every queued parameter record, as the owner thread would. Called by
     *  the GUI's idle tick and at the start of every audio block. */
    void ProcessQueues() override;
    const std::vector<IZVNConnection*>& GetPeers() const override { return peers_; }
    void QueueParameter(const ZVNParameterMessage& record) override;
    void QueueMessage(const std::shared_ptr<IZVNMessage>& message) override;

    /** The configuration of the registered module named `keyAddress`, else
     *  the subtree of the owner's configuration at that key address; empty
     *  when neither exists. [dispatching thread] */
    std::shared_ptr<IZVNConfiguration> GetConfiguration(const std::string& keyAddress) const;
    /** Replaces the owner connection. [main thread] */
    void SetOwner(IZVNConnection* owner);
    IZVNConnection* GetOwner() const { return owner_; }
    const std::string& GetName() const { return name_; }
    /** True on the thread that constructed the broker. Any thread. */
    bool IsOwnerThread() const { return std::this_thread::get_id() == ownerThread_; }
    /** Messages and records waiting for the next ProcessQueues. Any thread. */
    size_t GetPendingCount() const { return pending_.load(std::memory_order_acquire); }

    /** Records the ring of each broker holds before posting falls back to the locked queue. */
    static constexpr size_t kParameterRingSize = 2048;

private:
    using Registrations = std::vector<TokenPtr>;

    void ApplyToConfiguration(const IZVNMessage& message);
    std::string OwnerName() const;
    void Replace(std::shared_ptr<const Registrations> list);
    // Calls queue(broker) for this broker and each peer's.
    template <class Queue>
    void QueueOnEverySide(Queue&& queue);

    std::vector<IZVNConnection*> peers_;
    std::vector<std::shared_ptr<IZVNUnknown>> objects_;
    // Replaced as a whole under dispatchMutex_; a walk keeps its own copy.
    std::shared_ptr<const Registrations> registrations_;
    IZVNConnection* owner_;
    std::shared_ptr<IZVNNetworkListener> listener_;

    std::deque<std::shared_ptr<IZVNMessage>> messageQueue_;
    std::deque<std::shared_ptr<IZVNMessage>> messageDrain_;
    std::timed_mutex messageMutex_;
    std::deque<ZVNParameterMessage> parameterQueue_;
    std::deque<ZVNParameterMessage> parameterDrain_;
    std::timed_mutex parameterMutex_;
    std::atomic<size_t> pending_{0};
    ZVNParameterRing parameterRing_{kParameterRingSize};
    // The drain's copy of a ring record, reused so that delivering allocates
    // only when a text outgrows it.
    ZVNParameterMessage ringRecord_;

    std::thread::id ownerThread_;
    std::string name_;

    mutable std::recursive_mutex dispatchMutex_;
    bool draining_ = false;
};
