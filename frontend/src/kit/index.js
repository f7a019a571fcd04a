// The component kit as one plug-in: the tooltip library, every kit component under its name,
// and the catalogue instance that the components take their texts from.
import FloatingVue from 'floating-vue';
import KXAnimatedMenuButton from './basic/KXAnimatedMenuButton.vue';
import KXAnimatedTransition from './basic/KXAnimatedTransition.vue';
import KXAsyncButton from './basic/KXAsyncButton.vue';
import KXBallot from './basic/KXBallot.vue';
import KXBlankOption from './basic/KXBlankOption.vue';
import KXCollapser from './basic/KXCollapser.vue';
import KXFileInput from './basic/KXFileInput.vue';
import KXIcon from './basic/KXIcon.vue';
import KXLinkVisualizer from './basic/KXLinkVisualizer.vue';
import KXOption from './basic/KXOption.vue';
import KXOptionCheckbox from './basic/KXOptionCheckbox.vue';
import KXOptionLiveResults from './basic/KXOptionLiveResults.vue';
import KXOptionSelect from './basic/KXOptionSelect.vue';
import KXPileSummary from './basic/KXPileSummary.vue';
import KXRecommendationList from './basic/KXRecommendationList.vue';
import KXResourceSection from './basic/KXResourceSection.vue';
import KXSearchBallot from './basic/KXSearchBallot.vue';
import KXShowMore from './basic/KXShowMore.vue';
import KXSpinner from './basic/KXSpinner.vue';
import KXSplitHelper from './basic/KXSplitHelper.vue';
import KXSplitWeightHelper from './basic/KXSplitWeightHelper.vue';
import KXSplitWizardHeader from './basic/KXSplitWizardHeader.vue';
import KXSubmissionHelper from './basic/KXSubmissionHelper.vue';
import KXSummaryOption from './basic/KXSummaryOption.vue';
import KXTooltip from './basic/KXTooltip.vue';
import KXVerticalStep from './basic/KXVerticalStep.vue';
import KXWaitingDots from './basic/KXWaitingDots.vue';
import { iconNames } from './helpers/icons.js';
import { defaultKitI18n, I18N_KEY } from './i18n.js';
import KXCalculateResultContent from './summaries/KXCalculateResultContent.vue';
import KXDhondtAPSummary from './summaries/KXDhondtAPSummary.vue';
import KXDhondtSummary from './summaries/KXDhondtSummary.vue';
import KXInstantRunoffSummary from './summaries/KXInstantRunoffSummary.vue';
import KXNormalSummary from './summaries/KXNormalSummary.vue';
import KXProgressBar from './summaries/KXProgressBar.vue';
import KXRankedSummary from './summaries/KXRankedSummary.vue';
import KXResultOption from './summaries/KXResultOption.vue';
import KXResultSummaryItem from './summaries/KXResultSummaryItem.vue';
import KXTweenedCount from './summaries/KXTweenedCount.vue';
import KXVintraContestCard from './summaries/KXVintraContestCard.vue';

export { contrastTextColor } from './helpers/contrast_text_color.js';
export { resolveTitle } from './helpers/resolve_title.js';
export { iconNames };

// In the kit's order of registration.
export const kitComponents = {
  KXIcon,
  KXAnimatedTransition,
  KXSpinner,
  KXCollapser,
  KXLinkVisualizer,
  KXOptionSelect,
  KXOptionCheckbox,
  KXTooltip,
  KXOptionLiveResults,
  KXProgressBar,
  KXAnimatedMenuButton,
  KXTweenedCount,
  KXFileInput,
  KXResultSummaryItem,
  KXVerticalStep,
  KXWaitingDots,
  KXShowMore,
  KXSummaryOption,
  KXBlankOption,
  KXOption,
  KXSearchBallot,
  KXSubmissionHelper,
  KXSplitWeightHelper,
  KXSplitWizardHeader,
  KXRecommendationList,
  KXResultOption,
  KXVintraContestCard,
  KXAsyncButton,
  KXPileSummary,
  KXBallot,
  KXResourceSection,
  KXNormalSummary,
  KXRankedSummary,
  KXInstantRunoffSummary,
  KXDhondtAPSummary,
  KXDhondtSummary,
  KXCalculateResultContent,
  KXSplitHelper,
};

export const KXPlugin = {
  install(app, i18n) {
    // The tooltip library's defaults keep markup off: tooltip texts are shown as text.
    app.use(FloatingVue);
    for (const [name, component] of Object.entries(kitComponents)) app.component(name, component);
    app.provide(I18N_KEY, i18n ?? defaultKitI18n);
    app.provide('iconNames', iconNames);
  },
};

export default KXPlugin;
