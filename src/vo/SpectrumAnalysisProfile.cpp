/*
 * Limits each requested bound on one side only, raising a low minimum and lowering a high maximum;
 * span and bins pass unchanged.
 */
#include "vo/SpectrumAnalysisProfile.h"

#include "utils/Constants.h"

SpectrumAnalysisProfile::SpectrumAnalysisProfile(qint32 minimum, qint32 maximum, qint32 span, qint32 bins)
    : minimumFrequency(minimum >= Constants::minFrequency ? minimum : Constants::minFrequency),
      maximumFrequency(maximum <= Constants::maxFrequency ? maximum : Constants::maxFrequency),
      segmentFrequencySpan(span), binsPerSegment(bins) {}
