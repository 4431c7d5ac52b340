// Typed key store of one opened scanner: integer, double and string options
// filled from the model's feature file and extended at run time by the
// device's properties and the SANE option values. Seven integer keys are not
// stored but computed from the selected area and resolution.
#pragma once

#include <map>
#include <string>

#include "scanner/log/CLogger.h"

class ConfigReader : public CLogger {
 public:
  ConfigReader() = default;
  virtual ~ConfigReader() = default;
  // 1 when the file was loaded, else 0.
  virtual int LoadConfig(const char* path) = 0;

  // 1 when the key was new, 2 when an earlier value was replaced, 0 for a
  // null key.
  int SetIntOption(const char* key, int value);
  int SetDoubleOption(const char* key, double value);
  int SetStringOption(const char* key, const char* value);

  // A computed key whose value is not 0 wins over the stored integer.
  int GetIntOption(const char* key);
  double GetDoubleOption(const char* key) const;
  // Valid until the key is set again or the reader is destroyed; null when
  // absent.
  const char* GetStringOption(const char* key) const;

  // The value of one of the computed keys, 0 for any other key.
  int GetComputedOption(const char* key);
  void SetUpOperands();

  void DisplayConfig();
  void DisplayComputedValues();

 private:
  std::map<std::string, int> m_IntOptions;
  std::map<std::string, double> m_DoubleOptions;
  std::map<std::string, std::string> m_StringOptions;
  double m_dCurrentDpi = 0.0;
  double m_dColorDepth = 0.0;
  double m_dCurrentTlx = 0.0;
  double m_dCurrentTly = 0.0;
  double m_dCurrentBrx = 0.0;
  double m_dCurrentBry = 0.0;
};
