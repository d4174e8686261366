/*
 * Keeps one fixed list of IFC class names, built at compile time, and lends it to callers as a
 * read-only span. The table is private to this source file, so its length and layout stay out of
 * the header, and adding a name changes no signature. Nothing here is filled or altered at run
 * time, so there is no order of calls to keep and concurrent readers need no lock.
 */
#include "convert/element_classes.h"

#include <array>

namespace qto::convert {

namespace {

// The element count is deduced from the initializer, so a new name needs no size change. Mind the
// commas: adjacent string literals join, so "IfcSlab" "IfcRoof" without one would compile as the
// single name "IfcSlabIfcRoof", and neither class would be found. The table records no
// inheritance, which is why IfcWallStandardCase has its own entry beside IfcWall. A string_view
// compares exactly, so "IfcWall" does not equal the upper-case IFCWALL that STEP files use unless
// the case is folded first.
constexpr std::array kTakeOffClasses = std::to_array<std::string_view>({
    // Every element class the shipped configuration reads (QTO-BldgElementClasses.txt), in its order.
    "IfcWall", "IfcWallStandardCase", "IfcWallElementedCase", "IfcCurtainWall", "IfcSlab", "IfcSlabStandardCase",
    "IfcSlabElementedCase", "IfcRoof", "IfcBeam", "IfcBeamStandardCase", "IfcColumn", "IfcColumnStandardCase",
    "IfcMember", "IfcMemberStandardCase", "IfcPlate", "IfcPlateStandardCase", "IfcDoor", "IfcDoorStandardCase",
    "IfcWindow", "IfcWindowStandardCase", "IfcStair", "IfcStairFlight", "IfcRamp", "IfcRampFlight", "IfcRailing",
    "IfcCovering", "IfcFooting", "IfcPile", "IfcBuildingElementProxy", "IfcFurnishingElement", "IfcFurniture",
    "IfcBuildingElementPart", "IfcChimney", "IfcShadingDevice", "IfcCourse", "IfcPavement", "IfcKerb",
    "IfcEarthworksElement", "IfcEarthworksFill", "IfcReinforcedSoil", "IfcRail", "IfcTrackElement", "IfcBearing",
    "IfcDeepFoundation", "IfcCaissonFoundation", "IfcMooringDevice", "IfcNavigationElement", "IfcElementAssembly",
    "IfcDiscreteAccessory", "IfcFastener", "IfcMechanicalFastener", "IfcReinforcingBar", "IfcReinforcingMesh",
    "IfcTendon", "IfcTendonAnchor", "IfcCivilElement", "IfcGeographicElement", "IfcFlowTerminal", "IfcActuator",
    "IfcAirTerminal", "IfcAirTerminalBox", "IfcAirToAirHeatRecovery", "IfcAlarm", "IfcAudioVisualAppliance",
    "IfcBoiler", "IfcBorehole", "IfcBuiltElement", "IfcBurner", "IfcCableCarrierFitting", "IfcCableCarrierSegment",
    "IfcCableFitting", "IfcCableSegment", "IfcChiller", "IfcCoil", "IfcCommunicationsAppliance", "IfcCompressor",
    "IfcCondenser", "IfcController", "IfcConveyorSegment", "IfcCooledBeam", "IfcCoolingTower", "IfcDamper",
    "IfcDistributionBoard", "IfcDistributionChamberElement", "IfcDistributionElement", "IfcDuctFitting",
    "IfcDuctSegment", "IfcDuctSilencer", "IfcElectricAppliance", "IfcElectricDistributionBoard",
    "IfcElectricDistributionPoint", "IfcElectricFlowStorageDevice", "IfcElectricFlowTreatmentDevice",
    "IfcElectricGenerator", "IfcElectricMotor", "IfcElectricTimeControl", "IfcElectricalElement", "IfcEngine",
    "IfcEquipmentElement", "IfcEvaporativeCooler", "IfcEvaporator", "IfcFan", "IfcFilter",
    "IfcFireSuppressionTerminal", "IfcFlowInstrument", "IfcFlowMeter", "IfcGeomodel", "IfcGeoslice",
    "IfcGeotechnicalStratum", "IfcHeatExchanger", "IfcHumidifier", "IfcImpactProtectionDevice", "IfcInterceptor",
    "IfcJunctionBox", "IfcLamp", "IfcLightFixture", "IfcLiquidTerminal", "IfcMedicalDevice",
    "IfcMobileTelecommunicationsAppliance", "IfcMotorConnection", "IfcOutlet", "IfcPipeFitting", "IfcPipeSegment",
    "IfcProtectiveDevice", "IfcProtectiveDeviceTrippingUnit", "IfcProxy", "IfcPump", "IfcSanitaryTerminal",
    "IfcSensor", "IfcSign", "IfcSignal", "IfcSolarDevice", "IfcSpaceHeater", "IfcStackTerminal",
    "IfcSwitchingDevice", "IfcSystemFurnitureElement", "IfcTank", "IfcTendonConduit", "IfcTransformer",
    "IfcTransportElement", "IfcTubeBundle", "IfcUnitaryControlElement", "IfcUnitaryEquipment", "IfcValve",
    "IfcVehicle", "IfcVibrationDamper", "IfcVibrationIsolator", "IfcWasteTerminal", "IfcFlowSegment",
    "IfcFlowFitting", "IfcFlowController", "IfcFlowMovingDevice", "IfcFlowStorageDevice", "IfcFlowTreatmentDevice",
    "IfcEnergyConversionDevice", "IfcDistributionControlElement", "IfcDistributionFlowElement",
    // Quantities; time and number have no column kind yet.
    "IfcQuantityCount", "IfcQuantityWeight", "IfcQuantityTime", "IfcQuantityNumber",
});

}  // namespace

// The std::array converts to a span of pointer and length, so no name is copied. Both the array
// and the literals it views have static storage, so the result stays valid for the whole run and
// may be kept. Elements and quantities come back as one sequence with no marker between them.
std::span<const std::string_view> TakeOffClasses() { return kTakeOffClasses; }

}  // namespace qto::convert
