// Movement: the paper-advance planner of the print path.
//
// The swath builder creates the platform's planner by class name at the
// start of a document, hands it to the print-mode object (through
// PrintController::StartDocument and PrintModeInfo::StartDocument) and
// deletes it through the virtual destructor at the end of the job. Only the
// print-mode object calls it: how far the paper moves before each swath,
// which nozzles of each head may print in it, and the underfeed correction
// that goes with the move. Positions count rows of the page's vertical print
// resolution, -1 at the start of a page.
//
// Platform planners are built against this header: the operations keep
// their slot order. Results are 16-bit unless stated.
#pragma once

#include <cstdint>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class Movement {
 public:
  virtual ~Movement() = default;

  virtual VCOM::Byte2Type GetVerticalMovement(int position) = 0;
  virtual VCOM::Byte2Type GetVerticalMovementE2E(int position) = 0;
  virtual void InitializeMovement(unsigned int* steps, unsigned char numSteps, tagBinaryCMYKDescriptor mode) = 0;
  virtual void InitializeMovement(unsigned int* steps, unsigned char numSteps, unsigned short unit,
                                  unsigned short* minNozzles, unsigned short* maxNozzles, int underfeedDivisor,
                                  unsigned int underfeedFactor) = 0;
  virtual void InitializeBOPMovement(unsigned short* bopSteps, unsigned char numBOPSteps, unsigned int bopZone,
                                     unsigned char bopMode, unsigned int bopZoneStart,
                                     unsigned int bottomRasterLine) = 0;
  virtual void InitializeTOPMovement(unsigned short, unsigned int) = 0;
  virtual void InitializeTOPMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                     unsigned short*) = 0;
  virtual void InitializeMidMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                     unsigned short*) = 0;
  virtual void InitializeTransitionMovement(unsigned int, unsigned char, unsigned short*, unsigned short*,
                                            unsigned char, unsigned short*) = 0;
  virtual void InitializeStayMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                      unsigned short*) = 0;
  virtual void InitializeFinalMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                       unsigned short*) = 0;
  virtual void InitializeE2EMovement(unsigned int topZoneEnd, unsigned int jumpZoneEnd, unsigned int,
                                     unsigned int bottomZoneStart, unsigned short*, unsigned short*,
                                     unsigned char numBottomSteps, unsigned short* bottomSteps,
                                     unsigned short* topMinNozzles, unsigned short* topMaxNozzles,
                                     unsigned char numTopSteps, unsigned short* topSteps) = 0;
  virtual void ResetPrinter() = 0;
  virtual VCOM::Byte2Type GetMovesSinceLastSkip() = 0;
  virtual VCOM::Byte2Type GetMaxNozzle() = 0;
  virtual VCOM::Byte2Type GetMinNozzle() = 0;
  virtual VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType slot) = 0;
  virtual VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType slot) = 0;
  virtual VCOM::Byte2Type GetMovesThisPage() = 0;
  virtual int CalculateUnderfeedAdjust(unsigned int advance) = 0;
  virtual int CalculateUnderfeedAdjust(unsigned int advance, unsigned int cycleLength) = 0;
  virtual int GetUnderfeedAdjust() = 0;
  virtual unsigned int InJumpZone() = 0;
  virtual void TestInvariant(char*, int) = 0;
  // 1 while the last set-up gave a schedule the planner can follow; 0 when
  // it could not (no steps, steps that sum to 0, a cycle or list too long
  // for the planner's tables): the print-mode object then fails the page
  // rather than printing with it. Planners that cannot fail keep the
  // default.
  virtual unsigned int IsScheduleValid() { return 1; }
};
