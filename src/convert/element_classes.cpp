/*
 * Holds a fixed table of IFC entity names and hands it out as a read-only span. The names tell
 * which instances matter to a take-off, so that a conversion can count those whose class the
 * schema does not list and report them instead of dropping them silently. The table is built at
 * compile time and never changes, so there is no set-up call to make and no state to guard between
 * threads.
 */
#include "convert/element_classes.h"

#include <array>

namespace qto::convert {

namespace {

// The length is taken from the list itself, so a name can be added or removed without a count to
// keep in step. Entries are grouped by kind and not sorted, so a binary search over the table
// would miss names: IfcWindowStandardCase stands before IfcElementAssembly. Subtypes are named
// beside their general class, as IfcWallStandardCase is beside IfcWall, because the table holds
// plain names and knows nothing of inheritance.
constexpr std::array kTakeOffClasses = std::to_array<std::string_view>({
    // Built elements of IFC2X3, IFC4 and IFC4X3.
    "IfcBeam", "IfcBeamStandardCase", "IfcBearing", "IfcBuildingElementComponent", "IfcBuildingElementPart",
    "IfcBuildingElementProxy", "IfcCaissonFoundation", "IfcChimney", "IfcColumn", "IfcColumnStandardCase",
    "IfcCourse", "IfcCovering", "IfcCurtainWall", "IfcDeepFoundation", "IfcDoor", "IfcDoorStandardCase",
    "IfcEarthworksElement", "IfcEarthworksFill", "IfcFooting", "IfcKerb", "IfcMember", "IfcMemberStandardCase",
    "IfcMooringDevice", "IfcNavigationElement", "IfcPavement", "IfcPile", "IfcPlate", "IfcPlateStandardCase",
    "IfcRail", "IfcRailing", "IfcRamp", "IfcRampFlight", "IfcReinforcedSoil", "IfcRoof", "IfcShadingDevice",
    "IfcSlab", "IfcSlabElementedCase", "IfcSlabStandardCase", "IfcStair", "IfcStairFlight", "IfcTrackElement",
    "IfcWall", "IfcWallElementedCase", "IfcWallStandardCase", "IfcWindow", "IfcWindowStandardCase",
    // Assemblies, accessories, fasteners and reinforcement.
    "IfcElementAssembly", "IfcDiscreteAccessory", "IfcFastener", "IfcMechanicalFastener", "IfcReinforcingBar",
    "IfcReinforcingMesh", "IfcTendon", "IfcTendonAnchor", "IfcTendonConduit",
    // Furnishings, transport, civil and geographic elements.
    "IfcFurnishingElement", "IfcFurniture", "IfcSystemFurnitureElement", "IfcTransportElement", "IfcCivilElement",
    "IfcGeographicElement",
    // Distribution elements: the IFC2X3 kinds and the IFC4 classes that replace them.
    "IfcDistributionElement", "IfcDistributionControlElement", "IfcDistributionFlowElement",
    "IfcDistributionChamberElement", "IfcEnergyConversionDevice", "IfcFlowController", "IfcFlowFitting",
    "IfcFlowMovingDevice", "IfcFlowSegment", "IfcFlowStorageDevice", "IfcFlowTerminal", "IfcFlowTreatmentDevice",
    "IfcAirTerminal", "IfcAirTerminalBox", "IfcAirToAirHeatRecovery", "IfcAlarm", "IfcAudioVisualAppliance",
    "IfcBoiler", "IfcBurner", "IfcCableCarrierFitting", "IfcCableCarrierSegment", "IfcCableFitting",
    "IfcCableSegment", "IfcChiller", "IfcCoil", "IfcCommunicationsAppliance", "IfcCompressor", "IfcCondenser",
    "IfcController", "IfcCooledBeam", "IfcCoolingTower", "IfcDamper", "IfcDuctFitting", "IfcDuctSegment",
    "IfcDuctSilencer", "IfcElectricAppliance", "IfcElectricDistributionBoard", "IfcElectricFlowStorageDevice",
    "IfcElectricGenerator", "IfcElectricMotor", "IfcElectricTimeControl", "IfcEngine", "IfcEvaporativeCooler",
    "IfcEvaporator", "IfcFan", "IfcFilter", "IfcFireSuppressionTerminal", "IfcFlowInstrument", "IfcFlowMeter",
    "IfcHeatExchanger", "IfcHumidifier", "IfcInterceptor", "IfcJunctionBox", "IfcLamp", "IfcLightFixture",
    "IfcMedicalDevice", "IfcMotorConnection", "IfcOutlet", "IfcPipeFitting", "IfcPipeSegment",
    "IfcProtectiveDevice", "IfcProtectiveDeviceTrippingUnit", "IfcPump", "IfcSanitaryTerminal", "IfcSensor",
    "IfcSolarDevice", "IfcSpaceHeater", "IfcStackTerminal", "IfcSwitchingDevice", "IfcTank", "IfcTransformer",
    "IfcTubeBundle", "IfcUnitaryControlElement", "IfcUnitaryEquipment", "IfcValve", "IfcWasteTerminal",
    // Quantities; time and number have no column kind yet.
    "IfcQuantityCount", "IfcQuantityWeight", "IfcQuantityTime", "IfcQuantityNumber",
});

}  // namespace

// The span points into the constant table and copies nothing. Table and string literals live as
// long as the program, so a caller may keep the span or the views in it.
std::span<const std::string_view> TakeOffClasses() { return kTakeOffClasses; }

}  // namespace qto::convert
