#pragma once
#include "CZVNModule.h"
#include "IZVNAudioPlugIn.h"
#include "IZVNProcessingUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

/** Helpers of CZVNUnitModule: CZVNModule and the unit interfaces both name
 *  an operation Start() (the module's start hook, the unit's "may process")
 *  and Open(const std::string&) (the module's "ProgramOpen" hook, the
 *  unit's opening); one override in a class that derives from both would
 *  answer both. Each side here answers its own with a differently named
 *  hook. */
namespace zvnunit {

/** The module side: Start() runs StartModule(). */
class ModuleSide : public CZVNModule {
public:
    using CZVNModule::CZVNModule;
    int32_t Start() final { return StartModule(); }
    void Open(const std::string& path) final { OpenProgram(path); }

protected:
    /** The module's start hook (Configure runs it); the default answers 3. */
    virtual int32_t StartModule() { return CZVNModule::Start(); }
    /** The "ProgramOpen" hook; does nothing. */
    virtual void OpenProgram(const std::string& path) { (void)path; }
};

/** The unit side for IZVNProcessingUnit: Start() runs StartUnit(). */
template <class Unit, bool = std::is_base_of_v<IZVNAudioPlugIn, Unit>>
class UnitSide : public Unit {
public:
    int32_t Start() final { return StartUnit(); }

protected:
    /** The unit's "may process from now on". */
    virtual int32_t StartUnit() = 0;
};

/** The unit side for IZVNAudioPlugIn: also Open(name) runs OpenUnit(name). */
template <class Unit>
class UnitSide<Unit, true> : public Unit {
public:
    int32_t Start() final { return StartUnit(); }
    int32_t Open(const std::string& effectName) final { return OpenUnit(effectName); }

protected:
    virtual int32_t StartUnit() = 0;
    /** The unit's opening (IZVNAudioPlugIn::Open). */
    virtual int32_t OpenUnit(const std::string& effectName) = 0;
};

} // namespace zvnunit

/** Base of a module that is also a processing unit: chain contents
 *  (Unit = IZVNProcessingUnit), cross points and plug-in wrappers
 *  (Unit = IZVNAudioPlugIn). A derived class overrides StartModule for the
 *  module's start hook, StartUnit (and, for plug-ins, OpenUnit) for the
 *  unit's, and queryInterface and GetParameter once for both sides. Calls
 *  through CZVNModule reach the module side, calls through the unit
 *  interface the unit side; inside the class, name the side
 *  (zvnunit::ModuleSide::Start(), Unit::Start()). */
template <class Unit>
class CZVNUnitModule : public zvnunit::ModuleSide, public zvnunit::UnitSide<Unit> {
public:
    CZVNUnitModule(std::shared_ptr<CZVNHostController> controller, std::string name)
        : zvnunit::ModuleSide(std::move(controller), std::move(name))
    {
    }

protected:
    /** A hosted plug-in's answer to queryInterface: the audio plug-in
     *  interface, then the processing unit's. */
    int32_t AnswerPlugInQuery(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
    {
        if (AnswerQuery(iid, IID_IZVNAudioPlugIn, out) == 0)
            return 0;
        return AnswerQuery(iid, IID_IZVNProcessingUnit, out);
    }
};
